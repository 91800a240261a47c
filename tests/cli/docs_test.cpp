// The manual page and the bash completion against the command line's own
// option table, as its --help prints it: an option added to the program and
// forgotten in either fails here.
#include "cli/cli.h"

#include "core/game_profile.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The subcommands every check walks. The top-level help must list exactly these, and each one's
// own help is compared with the man page and with the completion.
const std::vector<std::string> kCommands{"run", "results", "report", "compare", "list"};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the real command line with fakes: a temporary folder, a fake registry, a fixed clock and a
// game starter that always reports not started with no program. It returns what was printed to
// standard output. EXPECT rather than ASSERT lets the text come back even when the run fails, with
// the error output shown.
std::string helpOf(const std::vector<std::string>& args) {
    testing_support::TempDir tmp;
    testing_support::FakeRegistry registry;
    testing_support::FixedClock clock;
    std::ostringstream out, err;
    cli::Services services{tmp.folder(),
                           registry,
                           clock,
                           [](const std::string&, const std::string&) {
                               return platform::WatchedStart{{false, {}}, nullptr};
                           },
                           {},
                           out,
                           err,
                           false,
                           [] {}};
    EXPECT_EQ(cli::run(args, services), cli::kOk) << err.str();
    return out.str();
}

// The long options of a help text: the lines of its option list, each indented
// by two blanks (wrapped descriptions are indented further).
std::set<std::string> optionsInHelp(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    std::string line;
    bool inOptions = false;
    while (std::getline(lines, line)) {
        // The option list starts at a heading in column zero, spelled either way. Anything before
        // it is ignored.
        if (line.rfind("Options:", 0) == 0 || line.rfind("OPTIONS:", 0) == 0) {
            inOptions = true;
            continue;
        }
        if (!inOptions) continue;
        // A non-empty line in column zero, such as the next heading, ends the list. An empty line
        // does not end it.
        if (!line.empty() && line[0] != ' ') inOptions = false;
        // Only lines indented by exactly two blanks name options. With "  -h,--help  Print this",
        // the first word "-h,--help" is split at commas and only "--help" is kept.
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
        std::istringstream words(line);
        std::string names;
        words >> names; // "-h,--help" or "--game"
        std::istringstream each(names);
        std::string name;
        while (std::getline(each, name, ','))
            if (name.rfind("--", 0) == 0) options.insert(name);
    }
    return options;
}

// The commands a help text lists under its subcommands.
std::set<std::string> commandsInHelp(const std::string& help) {
    std::set<std::string> commands;
    // "UBCOMMANDS:" matches both "SUBCOMMANDS:" and "Subcommands:". If neither is present, substr
    // of npos throws std::out_of_range and the test errors.
    const auto at = help.find("UBCOMMANDS:");
    const auto at2 = help.find("ubcommands:");
    std::istringstream lines(help.substr(at != std::string::npos ? at : at2));
    std::string line;
    // Skips the heading line itself.
    std::getline(lines, line);
    // The list ends at the first line not indented by two blanks. The first word of each listed
    // line is taken as the command.
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        commands.insert(word);
    }
    return commands;
}

// Drops a backslash only where it escapes a hyphen, so roff's "\-\-game" reads as "--game". Every
// other character, including other backslashes, is kept.
std::string unescaped(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
        out += text[i];
    }
    return out;
}

// The man page's options, by the command each section names: ".SH OPTIONS OF
// RUN AND RESULTS" documents its ".B"/".BI" items for both.
struct ManPage {
    // Each command maps to the option names its "OPTIONS OF" sections give. A section naming two
    // commands adds each name to both.
    std::map<std::string, std::set<std::string>> options;
    // An option's text runs from the line after its item line up to the next ".TP".
    std::map<std::string, std::string> entries; // option -> its text (first command's)
    // Filled only from the "COMMON OPTIONS" section, which adds to no command.
    std::set<std::string> common;
    // Numeric ".B" items of the "EXIT STATUS" section, as strings.
    std::set<std::string> statuses;
};

// Reads the page line by line, keeping the current ".SH" section and, for option sections, the
// commands it names. At most one option entry is open at a time, and ".TP" closes it.
ManPage readManPage(const std::string& text) {
    ManPage page;
    std::istringstream lines(text);
    std::string line, section, current;
    std::vector<std::string> sectionCommands;
    while (std::getline(lines, line)) {
        if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
            sectionCommands.clear();
            current.clear();
            // "OPTIONS OF RUN AND RESULTS" yields "run" and "results": "AND" is skipped and each
            // word is lowercased to match the command names.
            if (section.rfind("OPTIONS OF ", 0) == 0) {
                std::istringstream words(section.substr(11));
                std::string word;
                while (words >> word) {
                    if (word == "AND") continue;
                    for (auto& c : word)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    sectionCommands.push_back(word);
                }
            }
            continue;
        }
        const bool item = line.rfind(".B ", 0) == 0 || line.rfind(".BI ", 0) == 0;
        if (item && (section.rfind("OPTIONS OF ", 0) == 0 || section == "COMMON OPTIONS")) {
            std::istringstream words(unescaped(line));
            std::string macro, name;
            words >> macro >> name;
            // Only the first "--" name while no entry is open starts an entry. Bold lines inside
            // an open entry are stored as its text instead.
            if (name.rfind("--", 0) == 0 && current.empty()) {
                current = name;
                for (const auto& command : sectionCommands)
                    page.options[command].insert(name);
                if (section == "COMMON OPTIONS") page.common.insert(name);
                continue;
            }
        }
        // ".TP" closes the entry before this line could be added to it, so the next item can open
        // a new one.
        if (line == ".TP") current.clear();
        if (!current.empty()) page.entries[current] += unescaped(line) + "\n";
        // ".B 0" under EXIT STATUS records "0". Words that are not all digits are ignored.
        if (section == "EXIT STATUS" && line.rfind(".B ", 0) == 0) {
            const std::string word = line.substr(3);
            if (word.find_first_not_of("0123456789") == std::string::npos)
                page.statuses.insert(word);
        }
    }
    return page;
}

} // namespace

TEST(CliDocs, ManPageDocumentsEveryOptionOfEveryCommand) {
    const ManPage page = readManPage(readAll(FRAMEWISE_DOCS "man/framewise-cli.1"));
    const std::string top = helpOf({"--help"});
    EXPECT_EQ(commandsInHelp(top), std::set<std::string>(kCommands.begin(), kCommands.end()));
    // The top-level help's options must be exactly the common options of the man page.
    EXPECT_EQ(page.common, optionsInHelp(top));
    for (const auto& command : kCommands) {
        SCOPED_TRACE(command);
        auto options = optionsInHelp(helpOf({command, "--help"}));
        // Every command's help has --help. Its absence means the parser missed the list, not that
        // the page is incomplete. It is then removed because the man page does not list it per
        // command.
        ASSERT_TRUE(options.count("--help")) << "the help's option list was not read";
        options.erase("--help");
        // A command without an options section of its own must have no options besides --help.
        EXPECT_EQ(page.options.count(command) ? page.options.at(command) : std::set<std::string>{},
                  options);
    }
    // Every game is described where the game is chosen.
    for (const core::GameProfile* game : core::gameProfiles()) {
        SCOPED_TRACE(game->key);
        // at throws if the page has no --profile or --game entry, which ends the test with an
        // error.
        EXPECT_NE(page.entries.at("--profile").find(game->key), std::string::npos);
        EXPECT_NE(page.entries.at("--game").find(game->gameName), std::string::npos);
    }
    EXPECT_NE(page.entries.at("--game").find("/usr/games/openarena"), std::string::npos);
    // Every exit status the program lists.
    std::istringstream lines(top.substr(top.find("Exit status:\n")));
    std::string line;
    std::set<std::string> listed;
    while (std::getline(lines, line))
        if (line.size() > 6 && line[5] == ' ' && line[6] == ' ' && line[4] != ' ')
            listed.insert(line.substr(line.find_first_not_of(' '), 5 - line.find_first_not_of(' ')));
    EXPECT_EQ(page.statuses, listed);
}

#ifndef _WIN32
namespace {

// What bash-completion offers for the words typed so far; the last word is
// the one being completed. The real completion library, in a bash of its own.
std::set<std::string> completions(const std::vector<std::string>& typed,
                                  const std::string& folder) {
    // Builds a bash script that loads the completion library and the project's completion. It
    // fills COMP_WORDS with the typed words, sets the cursor index to the last word and the line
    // and point to the end, calls _framewise_cli and prints one COMPREPLY entry per line. Each
    // word is put in single quotes.
    const std::string library = "/usr/share/bash-completion/bash_completion";
    std::string words;
    for (const auto& w : typed)
        words += " '" + w + "'";
    const std::string script = "cd '" + folder + "' && source " + library + " && source '" +
                               FRAMEWISE_DOCS "framewise-cli.bash-completion' && COMP_WORDS=(" +
                               words + ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && "
                               "COMP_LINE=\"${COMP_WORDS[*]}\" && COMP_POINT=${#COMP_LINE} && "
                               "_framewise_cli && printf '%s\\n' \"${COMPREPLY[@]}\"";
    // Kept beside the folder so the script file never shows up among the files and folders offered
    // from it.
    const std::string file = folder + ".complete.sh"; // beside the folder, not in it
    std::ofstream(file) << script << "\n";
    std::set<std::string> offered;
    // --norc and --noprofile keep any user's shell setup out of the completion.
    FILE* pipe = ::popen(("bash --norc --noprofile '" + file + "'").c_str(), "r");
    // If bash cannot be started, the empty set is returned and the caller's comparison fails.
    if (!pipe) return offered;
    std::array<char, 512> buffer{};
    // The trailing newline and the "/" bash adds to folders are stripped, so "codfolder/" compares
    // as "codfolder".
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        std::string word(buffer.data());
        while (!word.empty() && (word.back() == '\n' || word.back() == '/')) word.pop_back();
        if (!word.empty()) offered.insert(word);
    }
    // A failing step of the script, such as a missing library, gives a nonzero status here.
    EXPECT_EQ(::pclose(pipe), 0);
    fs::remove(file);
    return offered;
}

} // namespace

TEST(CliDocs, BashCompletionOffersEveryOptionAndTheGameAsFileOrFolder) {
    // Fails rather than skips, so a machine without the library cannot pass silently.
    if (!fs::exists("/usr/share/bash-completion/bash_completion"))
        GTEST_FAIL() << "bash-completion is not installed (scripts/deps.sh installs it)";
    testing_support::TempDir tmp;
    // A folder and a script file give the game completion both kinds of candidate.
    const fs::path work = tmp.path() / "work";
    fs::create_directories(work / "codfolder");
    std::ofstream(work / "openarena") << "#!/bin/sh\n";
    const std::string here = work.string();

    const std::string top = helpOf({"--help"});
    auto expected = optionsInHelp(top);
    for (const auto& command : commandsInHelp(top))
        expected.insert(command);
    // After the program name alone, every top-level option and every command is offered.
    EXPECT_EQ(completions({"framewise-cli", ""}, here), expected);

    for (const auto& command : kCommands) {
        SCOPED_TRACE(command);
        // "--" offers all of the command's options, --help included, since the help's set is not
        // trimmed here.
        EXPECT_EQ(completions({"framewise-cli", command, "--"}, here),
                  optionsInHelp(helpOf({command, "--help"})));
    }
    std::set<std::string> keys;
    for (const core::GameProfile* game : core::gameProfiles())
        keys.insert(game->key);
    // --game offers files and folders, --fs-homepath only folders, and --profile the profile keys.
    // "--pro" after a completed "--game x" still completes to the option, not to a game argument.
    for (const std::string command : {"run", "results"}) {
        SCOPED_TRACE(command);
        // OpenArena's program is a file; Call of Duty's game a folder.
        EXPECT_EQ(completions({"framewise-cli", command, "--game", ""}, here),
                  (std::set<std::string>{"codfolder", "openarena"}));
        EXPECT_EQ(completions({"framewise-cli", command, "--fs-homepath", ""}, here),
                  std::set<std::string>{"codfolder"});
        EXPECT_EQ(completions({"framewise-cli", command, "--profile", ""}, here), keys);
        EXPECT_EQ(completions({"framewise-cli", command, "--game", "x", "--pro"}, here),
                  std::set<std::string>{"--profile"});
    }
}

// After --demo, the demos of the game the command line names: each game's own,
// with the home folder it is given, and nothing for a game that is not there.
TEST(CliDocs, BashCompletionOffersTheDemosOfTheGameTheCommandNames) {
    if (!fs::exists("/usr/share/bash-completion/bash_completion"))
        GTEST_FAIL() << "bash-completion is not installed (scripts/deps.sh installs it)";
    testing_support::TempDir tmp;
    const fs::path work = tmp.path() / "work";
    auto file = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    };
    // Both installs hold a notes.txt in their demos folder. It appears in no expected set, so only
    // the demo files are offered.
    for (const char* cod : {"codA", "codB"}) {
        file(work / cod / "CoDMP.exe");
        file(work / cod / "MAIN" / "pak0.pk3");
        file(work / cod / "MAIN" / "demos" / "notes.txt");
    }
    file(work / "codA" / "MAIN" / "demos" / "bench1.dm_2");
    file(work / "codA" / "MAIN" / "demos" / "bench2.dm_2");
    file(work / "codB" / "MAIN" / "demos" / "other.dm_2");
    file(work / "oa" / "baseoa" / "pak0.pk3");
    file(work / "oa" / "baseoa" / "demos" / "shipped.dm_71");
    file(work / "home" / "baseoa" / "demos" / "mine.dm_71");
    const std::string here = work.string(), program = CLI_PROGRAM;
    using Offered = std::set<std::string>;
    struct Case {
        std::vector<std::string> typed;
        Offered offered;
    } cases[] = {
        {{"--game", here + "/codA", "--demo", ""}, {"bench1.dm_2", "bench2.dm_2"}},
        {{"--game", here + "/codA", "--demo", "bench2"}, {"bench2.dm_2"}},
        {{"--levels", "high", "--game", here + "/codB", "--demo", ""}, {"other.dm_2"}},
        {{"--profile", "openarena", "--game", here + "/oa", "--fs-homepath", here + "/home",
          "--demo", ""},
         {"mine.dm_71", "shipped.dm_71"}},
        {{"--game", here + "/nothing", "--demo", ""}, {}},
    };
    // Each case is typed after the program and "run", as on a real command line.
    for (const auto& c : cases) {
        std::vector<std::string> typed{program, "run"};
        typed.insert(typed.end(), c.typed.begin(), c.typed.end());
        // The word two before the one being completed: the game or home folder just before --demo.
        // For the first case that is here + "/codA".
        SCOPED_TRACE(typed[typed.size() - 3]);
        EXPECT_EQ(completions(typed, here), c.offered);
    }
}
#endif

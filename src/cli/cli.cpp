// framewise-cli's entry: the program's parser, the options its subcommands
// share and the exit statuses. Each subcommand declares its own options and
// calls its flow or reader in a file of its own (cli/commands.h).
#include "cli/cli.h"

#include "cli/commands.h"
#include "cli/printable_stream.h"
#include "core/game_profile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <ostream>

namespace cli {

// Joins every profile's phrase with ", or ". A profile recognised by its data folder is described
// by its program or that folder; any other profile only by its program's folder.
std::string gameFolderWords(bool shortly) {
    // "the folder of CoDMP.exe, or OpenArena's program or the folder holding its
    // baseoa" (short: "the folder of CoDMP.exe, or an OpenArena program or install").
    std::string words;
    for (const core::GameProfile* game : core::gameProfiles()) {
        words += words.empty() ? "" : ", or ";
        if (!game->recognisedByDataFolder)
            words += std::string("the folder of ") + game->program;
        else if (shortly)
            words += std::string("an ") + game->gameName + " program or install";
        else
            words += std::string(game->gameName) + "'s program or the folder holding its " +
                     game->dataFolder;
    }
    return words;
}

namespace {

// The games that take a home folder of their own, and the option's words.
std::string homePathHelp() {
    // Skips profiles whose home-path cvar is an empty string. The three lists stay in the same
    // order, and only the first home gets a "~/" with no comma before it.
    std::string games, options, homes;
    for (const core::GameProfile* game : core::gameProfiles()) {
        if (!*game->homePathCvar) continue;
        games += (games.empty() ? "" : ", ") + std::string(game->gameName);
        options += (options.empty() ? "" : ", ") + std::string(game->homePathCvar);
        homes += (homes.empty() ? "~/" : ", ~/") + std::string(game->homeFolder);
    }
    return games + ": the home folder the game is to write in, handed to it as " + options +
           " (default: the one the window remembers for its game, else the game's own, " +
           homes + ")";
}

// The games found on the PATH when --profile names them alone.
std::string onPathWords() {
    std::string keys;
    // Only profiles installed for every user are listed, as only those are looked for on the PATH.
    for (const core::GameProfile* game : core::gameProfiles())
        if (game->installedForEveryUser)
            keys += (keys.empty() ? "" : ", ") + std::string(game->key);
    return keys;
}

// What --profile takes: every game profile's key.
std::vector<std::string> profileKeys() {
    // Fed to the IsMember check on --profile, which ignores case.
    std::vector<std::string> keys;
    for (const core::GameProfile* game : core::gameProfiles())
        keys.emplace_back(game->key);
    return keys;
}

struct StatusText {
    ExitCode code;
    const char* text;
};
// Lists all eleven ExitCode values. Its order, not the codes' numbers, decides the order of every
// status table.
constexpr std::array<StatusText, 11> kStatusTexts{{
    {kOk, "success"},
    {kFailed, "a file could not be written, or the game's configuration could not be restored"},
    {kBadOptions, "bad or conflicting options, an unknown demo, or no game folder known"},
    {kRefused, "a check refused: RUN's checks, the game still running, no pak0.pk3, another "
               "copy running, or the configuration warning not answered (give --yes)"},
    {kGameNotStarted, "the game could not be started"},
    {kGameCrashed, "the game ended without all its console dumps (it crashed or stopped early)"},
    {kDamaged, "the compilation found a damaged console dump, dump list or run record"},
    {kGaveUpWaiting, "run --wait gave up: no new console dump for too long; the game was left "
                     "running"},
    {kNoResults, "no run waiting to be compiled"},
    {kBadReport, "report, compare: a file is not a readable Framewise report"},
    {kInterrupted, "run --wait was stopped with Ctrl-C; the game was left running"},
}};

// The top-level help lists every status, where each subcommand's footer lists only its own.
std::string topLevelFooter() {
    std::vector<ExitCode> all;
    for (const auto& s : kStatusTexts)
        all.push_back(s.code);
    return statusTable(all) +
           "\nMessages the window shows in a box go to standard error with the same text;\n"
           "reports and tables go to standard output. Nothing is read from standard input.";
}

} // namespace

void addGameOptions(CLI::App* command, GameOptions& game) {
    command->add_option("--game", game.path,
                        "the game: " + gameFolderWords(false) +
                            "; default: the one the window remembers, else the registry's");
    command
        ->add_option("--profile", game.profile,
                     "the game's profile, when the game folder does not show it: " +
                         core::profileKeys(" or ") + " (alone, " + onPathWords() +
                         " finds the program on the PATH)")
        ->check(CLI::IsMember(profileKeys(), CLI::ignore_case));
    command->add_option("--fs-homepath", game.homePath, homePathHelp());
}

// The validator accepts by returning an empty string; any other text is the message shown. "SHARE"
// is the validator's name.
void addBusyAboveOption(CLI::App* command, std::string& given) {
    command
        ->add_option("--busy-above", given,
                     "the load of other programs over which a report counts as busy and is not "
                     "judged: processors (\"1.5\") or a share of them (\"60%\"); default " +
                         reports::busyLimitText(reports::BusyLimit{}))
        ->check(CLI::Validator(
            [](std::string& text) {
                return reports::parseBusyLimit(text)
                           ? std::string()
                           : "\"" + text +
                                 "\" is no busy limit: give processors, as 1.5, or a share of "
                                 "them from 0 to 100 %, as 60%";
            },
            "SHARE"));
}

reports::BusyLimit busyLimitOf(const std::string& given) {
    // Checked on parsing: what reaches here is a limit.
    return given.empty() ? reports::BusyLimit{} : *reports::parseBusyLimit(given);
}

// Keeps kStatusTexts' order and skips codes not asked for. The number is right-aligned in five
// columns plus two blanks, so text starts at column 7. Each line is cut at the last blank that
// keeps it within 79 columns: code 3 gives "    3  " and at most 72 characters of text, and
// continuation lines are indented seven blanks.
std::string statusTable(const std::vector<ExitCode>& codes) {
    std::string out = "Exit status:\n";
    for (const auto& s : kStatusTexts) {
        if (std::find(codes.begin(), codes.end(), s.code) == codes.end()) continue;
        std::string number = std::to_string(static_cast<int>(s.code));
        std::string line = std::string(5 - number.size(), ' ') + number + "  ";
        std::string text = s.text;
        const std::size_t indent = line.size();
        while (line.size() + text.size() > 79) {
            auto cut = text.rfind(' ', 79 - line.size());
            out += line + text.substr(0, cut) + "\n";
            text.erase(0, cut + 1);
            line = std::string(indent, ' ');
        }
        out += line + text + "\n";
    }
    return out;
}

// NeverStarted and NothingToCompile both mean that nothing awaits compiling. The return after the
// switch covers a value outside the named outcomes.
ExitCode exitCode(core::Outcome outcome) {
    switch (outcome) {
    case core::Outcome::Done: return kOk;
    case core::Outcome::Refused: return kRefused;
    case core::Outcome::Failed: return kFailed;
    case core::Outcome::GameNotStarted: return kGameNotStarted;
    case core::Outcome::NeverStarted: return kNoResults;
    case core::Outcome::NothingToCompile: return kNoResults;
    case core::Outcome::CutShort: return kGameCrashed;
    case core::Outcome::Damaged: return kDamaged;
    }
    return kFailed;
}

int run(const std::vector<std::string>& args, Services& s) {
    CLI::App app{"Framewise from the command line: benchmarks of the game run by its own "
                 "scripts, with the same files, flows and messages as the window.",
                 "framewise-cli"};
    app.footer(topLevelFooter());
    app.set_version_flag("--version", std::string("framewise-cli ") + FRAMEWISE_VERSION);
    app.require_subcommand(1);

    // In the order --help lists them.
    const std::vector<Subcommand> commands{
        addRunCommand(app),  addResultsCommand(app), addReportCommand(app),
        addCompareCommand(app), addListCommand(app), addDemosCommand(app),
        addWatchCommand(app),
    };

    // The parser's errors echo the argument they refuse: shown, never obeyed.
    PrintableStream err(s.err);
    try {
        // CLI11's parse of a vector takes the arguments in reverse order, popping them from the
        // back.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive here as ParseError. Their status 0 becomes kOk, with
        // the text on standard output; any real error becomes kBadOptions.
        const int status = app.exit(e, s.out, err);
        return status == 0 ? kOk : kBadOptions;
    }
    // Runs the one subcommand that was parsed, giving it the printable error stream.
    for (const auto& command : commands)
        if (command.app->parsed()) return command.run(s, err);
    return kBadOptions;
}

} // namespace cli

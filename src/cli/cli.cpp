#include "cli/cli.h"
#include "core/strings.h"

#include "bench/levels.h"
#include "bench/load_record.h"
#include "bench/presets.h"
#include "bench/run_command.h"
#include "cli/printable_stream.h"
#include "cli/progress.h"
#include "cli/stream_dialogs.h"
#include "cli/watch.h"
#include "flows/generate_results.h"
#include "flows/run.h"
#include "locate/game_folder_guard.h"
#include "core/game_dialogs.h"
#include "core/utf8.h"
#include "locate/locate.h"
#include "platform/files.h"
#include "platform/machine_load.h"
#include "results/archive_list.h"
#include "reports/detail_costs.h"
#include "results/frame_times.h"
#include "results/make_results.h"
#include "results/messages.h"
#include "reports/report_chart.h"
#include "results/json_doc.h"
#include "reports/report_reader.h"
#include "reports/report_formats.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <system_error>

namespace cli {

namespace {

// What --game takes, in every game's words: "the folder of CoDMP.exe, or
// OpenArena's program or the folder holding its baseoa" (short: "the folder of
// CoDMP.exe, or an OpenArena program or install").
std::string gameFolderWords(bool shortly) {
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

// The games that take a home folder of their own, and the option's words.
std::string homePathHelp() {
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

// "with or without .dm_2 (.dm_71)": the first game's demo extension, the others'
// in brackets.
std::string demoExtensionWords() {
    std::string first, others;
    for (const core::GameProfile* game : core::gameProfiles()) {
        const std::string extension = std::string(game->demoPattern).substr(1);
        if (first.empty())
            first = extension;
        else
            others += (others.empty() ? "" : ", ") + extension;
    }
    return others.empty() ? first : first + " (" + others + ")";
}

// The games found on the PATH when --profile names them alone.
std::string onPathWords() {
    std::string keys;
    for (const core::GameProfile* game : core::gameProfiles())
        if (game->installedForEveryUser)
            keys += (keys.empty() ? "" : ", ") + std::string(game->key);
    return keys;
}


constexpr const char* kWarningTitle = "COD CONFIG FILE WARNING";

using core::lower;

// Which game: where it is, which profile (empty: as the game shows), where it writes.
struct GameOptions {
    std::string path;
    std::string profile;
    std::string homePath;
};

struct RunOptions {
    GameOptions game;
    std::string demo;
    std::vector<std::string> levels{"normal", "high", "max"};
    std::vector<std::string> resolutions{"640x480", "800x600", "1024x768", "1280x1024",
                                         "1600x1200"};
    int runs = 3;
    bool onePerDump = false;
    bool loop = false;
    std::string preset;
    std::vector<std::string> custom;
    std::optional<std::string> comment;
    bool yes = false;
    bool wait = false;
    double stallMinutes = 10;
    bool stallGiven = false;
    int sessions = 1; // separate starts of the game, each compiled into its own report
};

// A Custom Config setting: its option buttons by the value naming each, or a check box.
struct CustomSetting {
    const char* name;
    std::vector<std::pair<const char*, std::vector<bool bench::CustomSettings::*>>> values;
};

// The frames of the Custom Config tab; each value selects one option button.
std::vector<CustomSetting> customSettingsTable() {
    using S = bench::CustomSettings;
    return {
        {"texture-quality", {{"16", {&S::opt_texture_16}}, {"32", {&S::opt_texture_32}}}},
        {"texture-filter", {{"trilinear", {&S::opt_trilinear}}, {"bilinear", {&S::opt_bilinear}}}},
        {"dynamic-lights",
         {{"none", {&S::opt_dl_no}},
          {"models-only", {&S::opt_dl_mo}},
          {"everything", {&S::opt_dl_ev}}}},
        {"world-dynamic-light-quality",
         {{"fastest", {&S::opt_wdl_f}}, {"nicest", {&S::opt_wdl_n}}}},
        {"model-detail",
         {{"minimum", {&S::op_md_min}},
          {"low", {&S::op_md_lo}},
          {"normal", {&S::op_md_nr}},
          {"maximum", {&S::op_md_max}}}},
        {"wall-marks", {{"on", {&S::check_wall}}, {"off", {}}}},
        {"ejecting-brass", {{"on", {&S::check_brass}}, {"off", {}}}},
        {"draw-blood", {{"on", {&S::opt_blood}}, {"off", {}}}},
    };
}

constexpr std::array<const char*, 4> kTextureValues{"extra", "high", "normal", "lowest"};

// Applies "NAME=VALUE"; false, with the reason in error, when it names no setting or value.
bool applyCustom(bench::CustomSettings& s, const std::string& item, std::string& error) {
    const auto eq = item.find('=');
    const std::string name = lower(item.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : lower(item.substr(eq + 1));
    std::string names = "character-textures, general-textures";
    for (const char* textures : {"character-textures", "general-textures"}) {
        if (name != textures) continue;
        auto& group = name == "character-textures" ? s.chr_text : s.gen_text;
        for (std::size_t i = 0; i < kTextureValues.size(); ++i) {
            if (value != kTextureValues[i]) continue;
            group.fill(false);
            group[i] = true;
            return true;
        }
        error = "--custom " + item + ": " + name + " takes extra, high, normal or lowest";
        return false;
    }
    for (const auto& setting : customSettingsTable()) {
        names += std::string(", ") + setting.name;
        if (name != setting.name) continue;
        std::string choices;
        for (const auto& [word, members] : setting.values) {
            choices += (choices.empty() ? "" : ", ") + std::string(word);
            if (value != word) continue;
            // Selecting one button of a frame clears the others; "off" clears the box.
            for (const auto& [otherWord, otherMembers] : setting.values)
                for (auto m : otherMembers)
                    s.*m = false;
            for (auto m : members)
                s.*m = true;
            return true;
        }
        error = "--custom " + item + ": " + name + " takes " + choices;
        return false;
    }
    error = "--custom " + item + ": the settings are " + names;
    return false;
}

bool levelsFrom(const std::vector<std::string>& words, bench::RunChoices& c, std::string& error) {
    static const std::map<std::string, bench::Level> byWord{{"normal", bench::Normal},
                                                            {"high", bench::High},
                                                            {"max", bench::Maximum},
                                                            {"custom", bench::Custom}};
    c.levels.fill(false);
    for (const auto& w : words) {
        auto it = byWord.find(lower(w));
        if (it == byWord.end()) {
            error = "--levels: \"" + w + "\" is not a detail level (normal, high, max, custom)";
            return false;
        }
        c.levels[static_cast<std::size_t>(it->second)] = true;
    }
    return true;
}

std::string notAResolution(const std::string& word) {
    std::string all;
    for (int mode = 0; mode < bench::kResolutionCount; ++mode)
        all += (mode ? ", " : "") + std::string(bench::resolutionText(mode));
    return "--res: \"" + word + "\" is not one of the resolutions " + all;
}

// True for "<digits>x<digits>": a size, whether or not the game can play it.
bool sizeShaped(const std::string& text) {
    const auto x = text.find('x');
    auto digits = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return x != std::string::npos && digits(text.substr(0, x)) && digits(text.substr(x + 1));
}

// The fixed modes are ticked; a size of no fixed mode is kept in sizeWords, to be
// taken only once the game is known to play sizes of the player's own.
bool resolutionsFrom(const std::vector<std::string>& words, bench::RunChoices& c,
                     std::vector<std::string>& sizeWords, std::string& error) {
    c.resolutions.fill(false);
    for (const auto& w : words) {
        std::string text = lower(w);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        bool found = false;
        for (int mode = 0; mode < bench::kResolutionCount; ++mode) {
            if (text != bench::resolutionText(mode)) continue;
            c.resolutions[static_cast<std::size_t>(mode)] = true;
            found = true;
        }
        if (!found && sizeShaped(text)) {
            sizeWords.push_back(w);
            found = true;
        }
        if (!found) {
            error = notAResolution(w);
            return false;
        }
    }
    return true;
}

// The sizes of the player's own, for a game whose engine takes a custom mode.
bool extraSizesFrom(const std::vector<std::string>& sizeWords, const core::GameProfile& game,
                    bench::RunChoices& c, std::string& error) {
    for (const auto& w : sizeWords) {
        if (!game.customMode) {
            error = notAResolution(w) + " (" + game.gameName +
                    " plays only the resolutions of its own list)";
            return false;
        }
        const auto size = bench::parseScreenSize(w);
        if (!size) {
            error = "--res: \"" + w + "\" is outside the sizes " + game.gameName +
                    " is asked for: " + std::to_string(bench::kMinWidth) + "x" +
                    std::to_string(bench::kMinHeight) + " to " + std::to_string(bench::kMaxWidth) +
                    "x" + std::to_string(bench::kMaxHeight);
            return false;
        }
        if (std::find(c.extraSizes.begin(), c.extraSizes.end(), *size) == c.extraSizes.end())
            c.extraSizes.push_back(*size);
    }
    if (c.extraSizes.size() > static_cast<std::size_t>(bench::kMaxExtraSizes)) {
        error = "--res: at most " + std::to_string(bench::kMaxExtraSizes) +
                " sizes beyond the resolutions of the list can be run at once";
        return false;
    }
    return true;
}

// The index of the demo the user named, with or without its extension.
std::optional<int> demoIndex(const std::vector<std::string>& demos, const std::string& wanted,
                             const std::string& extension) {
    auto matches = [&](bool ignoreCase) -> std::optional<int> {
        for (std::size_t i = 0; i < demos.size(); ++i) {
            for (const std::string& name : {wanted, wanted + extension}) {
                if (ignoreCase ? lower(demos[i]) == lower(name) : demos[i] == name)
                    return static_cast<int>(i);
            }
        }
        return std::nullopt;
    };
    if (auto exact = matches(false)) return exact;
    return matches(true);
}

constexpr const char* kResultsCommand = "framewise-cli results";

class Command {
  public:
    // err: standard error as the command's texts reach it (printable text only).
    Command(Services& s, std::ostream& err) : s_(s), err_(err), dialogs_(err) {}

    int run(const RunOptions& o);
    int results(const GameOptions& game);
    int report(const std::string& file, bool csv, bool json, bool costs,
               const reports::BusyLimit& busy);
    int compare(const std::vector<std::string>& files, bool csv, bool json,
                reports::CompareOptions options);
    int list(bool json);
    int demos(const GameOptions& game);

  private:
    Services& s_;
    std::ostream& err_;
    StreamDialogs dialogs_;
    std::unique_ptr<platform::SingleInstance> guard_; // held until the command ends
    std::vector<std::string> compiled_; // the reports this command archived, in order

    void say(const std::string& text) {
        err_ << text << "\n";
        err_.flush();
    }
    int bad(const std::string& text) {
        say(text);
        return kBadOptions;
    }

    std::optional<locate::SetUp> findGame(const GameOptions& game, int& code);
    bool claimSingleCopy(int& code);
    core::Outcome compile(const locate::GameFolderHold& hold, const core::GameFolders& folders);
    void recordLoad(class KeepingLauncher& launcher, const std::string& mainFolder);
    // One start of the game for run, with this comment.
    int playOnce(const RunOptions& o, const locate::SetUp& game, const bench::RunChoices& choices,
                 const bench::CustomSettings& custom, const std::optional<std::string>& comment);

    // The flows' texts with the chosen game's names.
    const core::GameProfile* profile_ = nullptr; // the game findGame found
    std::unique_ptr<core::GameNamedDialogs> named_;
    core::Dialogs& dialogs() { return named_ ? static_cast<core::Dialogs&>(*named_) : dialogs_; }
    std::string named(const char* text) const { return core::forGame(*profile_, text); }
};

std::optional<locate::SetUp> Command::findGame(const GameOptions& game, int& code) {
    const core::GameProfile* forced = nullptr;
    if (!game.profile.empty()) forced = core::profileByKey(lower(game.profile));
    std::string folder;
    bool windowsGame = false; // the game the window remembers
    if (!game.path.empty()) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(core::fsPath(game.path), ec);
        folder = ec ? game.path : absolute.string();
    } else if (forced && forced->installedForEveryUser) {
        // A game installed for every user is found where its program is.
        auto onPath = platform::programFolderOnPath(forced->program);
        folder = onPath.value_or(forced->systemProgramFolder) + forced->program;
    } else if (auto known = locate::knownGameFolder(s_.appFolder, s_.registry)) {
        folder = known->gameFolder;
        windowsGame = !known->fromRegistry;
        if (known->fromRegistry) say("Using the game folder from the registry: " + folder);
    } else {
        code = bad("No game folder is known: give --game DIR (" + gameFolderWords(true) +
                   "), or choose the game once in the window.");
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::exists(core::fsPath(folder), ec)) {
        code = bad("The game folder \"" + folder + "\" does not exist.");
        return std::nullopt;
    }
    auto choice = locate::recogniseGame(folder, forced);
    if (!game.homePath.empty()) {
        if (!*choice.game->homePathOption) {
            code = bad(std::string("--fs-homepath: ") + choice.game->gameName +
                       " writes in its own folder and takes no home folder.");
            return std::nullopt;
        }
        // The same rule as the window's: the game's command line is split at blanks.
        auto absolute = std::filesystem::absolute(core::fsPath(game.homePath), ec).string();
        if (ec || !locate::homePathProblem(absolute).empty()) {
            code = bad("--fs-homepath: \"" + game.homePath +
                       "\" cannot be handed to the game: give a folder whose path holds no "
                       "blanks, quotes, semicolons or control characters.");
            return std::nullopt;
        }
        choice.homePath = absolute;
    } else if (windowsGame && *choice.game->homePathOption) {
        // The window's game writes where the window has it write.
        choice.homePath = locate::rememberedHomePath(s_.appFolder);
    }
    profile_ = choice.game;
    if (!profile_->names.empty())
        named_ = std::make_unique<core::GameNamedDialogs>(dialogs_, *profile_);
    auto setUp = locate::setUpGame(s_.appFolder, choice, dialogs());
    if (setUp.folders) setUp.folders->dataFolder = s_.dataFolder;
    if (setUp.status != locate::SetUp::Status::Ready) {
        code = setUp.status == locate::SetUp::Status::NoPakFiles ? kRefused : kBadOptions;
        if (code == kBadOptions) say("The game folder \"" + folder + "\" cannot be used.");
        return std::nullopt;
    }
    return setUp;
}

// Which copy holds the guard and what to do; nothing was changed.
std::string whoHoldsText(const platform::SingleCopy& copy) {
    const std::string process =
        copy.holderProcess > 0 ? " (process " + std::to_string(copy.holderProcess) + ")" : "";
    if (copy.holder == "window")
        return "The Framewise window" + process +
               " is open. Close it, then run this command again; nothing was changed.";
    if (copy.holder == "cli")
        return "Another framewise-cli" + process +
               " is still working. Wait for it to end, then run this command again; nothing "
               "was changed.";
    return "Another copy of Framewise is running: the window, or a framewise-cli still "
           "working. Close the window or wait for the command to end, then run this command "
           "again; nothing was changed.";
}

// As at the window's start: a second copy is refused, a guard that cannot be
// taken is told and the work goes on.
bool Command::claimSingleCopy(int& code) {
    if (!s_.claimSingleCopy) return true;
    auto copy = s_.claimSingleCopy();
    switch (copy.state) {
    case platform::SingleCopy::State::Held:
        guard_ = std::move(copy.guard);
        return true;
    case platform::SingleCopy::State::Elsewhere:
        core::tell(dialogs_, locate::kAlreadyRunning);
        say(whoHoldsText(copy));
        code = kRefused;
        return false;
    case platform::SingleCopy::State::Failed:
        core::tell(dialogs_, locate::noSingleCopyGuardText(copy.why));
        return true;
    }
    return true;
}

// Launches the game through the services and keeps it, so that RUN's flow
// starts it exactly as the window does.
class KeepingLauncher : public platform::Launcher {
  public:
    explicit KeepingLauncher(Services& s) : s_(s) {}
    platform::LaunchResult startGame(const std::string& workingFolder,
                                     const std::string& commandLine) override {
        attempted = true;
        auto started = s_.startGame(workingFolder, commandLine);
        game = std::move(started.program);
        failed = !started.result.started;
        // From the game's first moment, so that the whole of its play is measured.
        if (watch && game) load = platform::watchLoad(started.result.processId);
        return started.result;
    }
    platform::LaunchResult openTextFile(const std::string&) override {
        return {false, "Not available from the command line."};
    }
    platform::LaunchResult startProgram(const std::string&,
                                        const std::vector<std::string>&) override {
        return {false, "Not available from the command line."};
    }
    bool attempted = false, failed = false;
    bool watch = false; // measure how busy the machine is while the game plays
    std::unique_ptr<platform::RunningProgram> game;
    std::unique_ptr<platform::LoadWatch> load;

  private:
    Services& s_;
};

int Command::run(const RunOptions& o) {
    if (o.wait && o.loop)
        return bad(std::string(o.sessions > 1 ? "--sessions" : "--wait") +
                   " cannot be used with --loop: a benchmark in a loop never ends, so "
                   "there would be nothing to wait for.");
    bench::RunChoices choices;
    bench::CustomSettings custom;
    std::string error;
    std::vector<std::string> sizeWords;
    if (!levelsFrom(o.levels, choices, error) ||
        !resolutionsFrom(o.resolutions, choices, sizeWords, error))
        return bad(error);
    if (o.stallGiven && !o.wait)
        return bad("--stall-minutes only limits --wait: add --wait, or leave it out.");
    choices.runs = o.runs;
    choices.threePerDump = !o.onePerDump;
    choices.loop = o.loop;
    if (!o.preset.empty()) {
        static const std::map<std::string, bench::Preset> presets{
            {"low", bench::Preset::Low},
            {"hi", bench::Preset::Hi},
            {"max", bench::Preset::Max},
            {"optimized", bench::Preset::Optimized}};
        custom = bench::preset(presets.at(lower(o.preset)));
    }
    for (const auto& item : o.custom)
        if (!applyCustom(custom, item, error)) return bad(error);
    if ((!o.preset.empty() || !o.custom.empty()) && !choices.levels[bench::Custom])
        return bad(std::string(o.preset.empty() ? "--custom" : "--preset") +
                   " sets the Custom level, which --levels does not run: add custom to --levels, "
                   "or leave it out.");

    int code = kOk;
    auto game = findGame(o.game, code);
    if (!game) return code;
    if (!extraSizesFrom(sizeWords, *profile_, choices, error)) return bad(error);
    choices.demoEntries = game->demos;
    if (!game->demos.empty()) {
        choices.selectedDemo = 0; // the window selects the first demo
        if (!o.demo.empty()) {
            std::string extension = profile_->demoPattern;
            extension.erase(0, 1); // the "*" of "*.dm_2"
            auto index = demoIndex(game->demos, o.demo, extension);
            if (!index) {
                std::string names;
                for (const auto& d : game->demos)
                    names += (names.empty() ? "" : ", ") + d;
                return bad("The demo \"" + o.demo + "\" is not in the demos folder " +
                           game->folders->demosFolder + ". The demos there: " + names + ".");
            }
            choices.selectedDemo = *index;
        }
    }
    if (!claimSingleCopy(code)) return code;

    if (o.yes) dialogs_.answers[named(kWarningTitle)] = {core::Answer::Yes, "--yes"};
    if (o.sessions <= 1) return playOnce(o, *game, choices, custom, o.comment);
    // Each session is a start of its own, compiled before the next: what differs
    // between them is the machine's noise, which compare then shows. The
    // configuration warning is the same each time: said in full once.
    dialogs_.sayOnce.insert(named(kWarningTitle));
    compiled_.clear();
    for (int session = 1; session <= o.sessions; ++session) {
        const std::string which =
            "session " + std::to_string(session) + " of " + std::to_string(o.sessions);
        say("Framewise: " + which + ".");
        const int status = playOnce(o, *game, choices, custom,
                                    (o.comment ? *o.comment + ", " : std::string()) + which);
        if (status != kOk) {
            say("Stopped at " + which + "; the reports of the sessions before it stay archived.");
            return status;
        }
    }
    if (compiled_.size() < 2) {
        say("Compare the sessions' reports to see how much this machine varies: framewise-cli "
            "compare with their names from framewise-cli list.");
        return kOk;
    }
    // By name when archived, as list gives them; a report kept elsewhere by its path.
    const std::string archive = results::resultsFolder(s_.resultsHome());
    std::string names;
    for (const auto& path : compiled_) {
        const bool archived =
            path.rfind(archive, 0) == 0 && core::isPlainName(path.substr(archive.size()));
        const std::string name = archived ? path.substr(archive.size()) : path;
        names += " " + (name.find(' ') == std::string::npos ? name : "\"" + name + "\"");
    }
    say("The sessions' reports:" + names +
        ".\nCompare them to see how much this machine varies:\n  framewise-cli compare" + names);
    return kOk;
}

int Command::playOnce(const RunOptions& o, const locate::SetUp& game,
                      const bench::RunChoices& choices, const bench::CustomSettings& custom,
                      const std::optional<std::string>& comment) {
    dialogs_.inputAnswer = comment;
    dialogs_.compilesItself = o.wait;
    KeepingLauncher launcher(s_);
    launcher.watch = o.wait;
    // The game folder's guard stays held through the wait and the compilation.
    const auto ran =
        flows::run(*game.folders, choices, custom, dialogs_, launcher, s_.clock);
    if (!ran.gameStarted) {
        if (!dialogs_.unanswered.empty()) {
            say("Not answered: give --yes to answer Yes and go on. Nothing was backed up and the "
                "game was not started.");
            return kRefused;
        }
        return exitCode(core::worse(ran.outcome, ran.earlier));
    }
    if (!ran.keptBackup.empty())
        say("The config's backup from before differed from the config, so it was kept as " +
            ran.keptBackup + " before this benchmark's backup was made.");
    if (!o.wait) {
        say(std::string("The game was started. Once it has quit, compile the results with: ") +
            kResultsCommand);
        return kOk;
    }
    if (!launcher.game) {
        say(std::string("The game was started, but it cannot be watched from here. Once it has "
                        "quit, compile the results with: ") +
            kResultsCommand);
        return kOk;
    }
    WaitOptions wait;
    wait.terminal = s_.errIsTerminal;
    wait.stallFloor = std::chrono::milliseconds(static_cast<long long>(o.stallMinutes * 60000));
    wait.interrupted = s_.interrupted;
    if (s_.catchInterrupts) s_.catchInterrupts(true);
    // The progress line is the tool's own figures, redrawn with a carriage
    // return, which the printable stream would show as "\x0d": it goes straight.
    err_.flush();
    auto waited = waitForGame(*launcher.game, game.folders->mainFolder, s_.err, wait, s_.pause,
                              game.folders->profile());
    if (s_.catchInterrupts) s_.catchInterrupts(false);
    const std::string written = std::to_string(waited.last.written) + " of " +
                                std::to_string(waited.last.total) + " console dumps written";
    if (waited.interrupted) {
        say("Stopped waiting (" + written +
            "). The game is still running and the benchmark "
            "goes on. Once the game has quit, " +
            kResultsCommand + " compiles the run.");
        return kInterrupted;
    }
    if (!waited.gameEnded) {
        say("No new console dump for " + durationText(waited.quiet) + " (" + written +
            "): the benchmark seems stuck.\nStopped waiting; the game was left running. "
            "Once it has quit, compile what it wrote with: " +
            kResultsCommand);
        return kGaveUpWaiting;
    }
    recordLoad(launcher, game.folders->mainFolder);
    // What became of an earlier run was told on the way, and counts as well.
    return exitCode(core::worse(ran.earlier, compile(ran.hold, *game.folders)));
}

int Command::results(const GameOptions& gameOption) {
    int code = kOk;
    auto game = findGame(gameOption, code);
    if (!game) return code;
    if (!claimSingleCopy(code)) return code;
    const auto hold = locate::holdGameFolder(*game->folders, dialogs_);
    if (hold.refused) return kRefused;
    return exitCode(compile(hold, *game->folders));
}

// What the machine did besides the game, beside the run's files for the system
// record. Without it the run is whole and its report says the load was not measured.
void Command::recordLoad(KeepingLauncher& launcher, const std::string& mainFolder) {
    const auto figures = launcher.load ? launcher.load->finish() : std::nullopt;
    std::string why = "the system did not tell its processor times";
    if (figures && bench::writeLoadRecord(mainFolder, *figures, why)) return;
    say("How busy the machine was could not be recorded (" + why +
        "); the report is compiled all the same and says that its load was not measured.");
}

// The frame times, what measured the report and the load, as report prints them
// after its table.
std::string measuredText(const reports::ReportTable& t, const std::string& path,
                         const reports::BusyLimit& busy) {
    const auto frames = results::readFrameTimes(path);
    const auto system = results::readSystemRecord(path);
    const auto load = system ? results::machineLoad(*system) : std::nullopt;
    return "\n" + core::printableText(reports::frameTimesText(t, frames)) +
           "\nMEASURED ON: " + core::printableText(reports::systemSummary(system)) + "\nLOAD: " +
           (load ? reports::loadText(*load, busy) : std::string(results::kLoadNotMeasured)) + "\n";
}

// Generate Results, then the report's text on the output.
core::Outcome Command::compile(const locate::GameFolderHold& hold,
                               const core::GameFolders& folders) {
    results::ResultsOutcome shownOutcome;
    const auto outcome = flows::generateResults(
        hold, folders, dialogs_, [&](const results::ResultsOutcome& o) { shownOutcome = o; });
    if (shownOutcome.resultsText) {
        // The comment and demo come from files a hand may have edited: printed, never obeyed.
        std::string text = core::printableText(plainLines(*shownOutcome.resultsText));
        if (!text.empty() && text.front() == '\n') text.erase(0, 1); // the preview's first line end
        s_.out << text;
        if (!text.empty() && text.back() != '\n') s_.out << '\n';
        // What was measured beside the averages, as report prints it: read back
        // from the archive, so it is what report will say of it.
        if (shownOutcome.resultsloc) {
            compiled_.push_back(*shownOutcome.resultsloc);
            if (auto reading = reports::readReport(*shownOutcome.resultsloc); reading.table)
                s_.out << measuredText(*reading.table, *shownOutcome.resultsloc, {});
        }
        s_.out.flush();
    }
    if (outcome.outcome == core::Outcome::NothingToCompile)
        say("No benchmark waits to be compiled in " + folders.mainFolder +
            ". Start one with: framewise-cli run --yes --wait");
    return outcome.outcome;
}

// A bare name is looked for in the archive when it is not here.
std::string reportPath(const std::string& file, const std::string& dataFolder) {
    std::error_code ec;
    if (!std::filesystem::exists(core::fsPath(file), ec) && core::isPlainName(file)) {
        const std::string archived = results::resultsFolder(dataFolder) + file;
        if (std::filesystem::exists(core::fsPath(archived), ec)) return archived;
    }
    return file;
}

int Command::report(const std::string& file, bool csv, bool json, bool costs,
                    const reports::BusyLimit& busy) {
    const std::string path = reportPath(file, s_.resultsHome());
    auto reading = reports::readReport(path);
    if (!reading.table) {
        say("Not a readable Framewise report: " + reading.error.message());
        std::error_code ec;
        if (core::isPlainName(file) && !std::filesystem::exists(core::fsPath(path), ec))
            say("\"" + file + "\" is neither in this folder nor in the archive " +
                results::resultsFolder(s_.resultsHome()) +
                ". framewise-cli list names the archived reports.");
        return kBadReport;
    }
    const auto& t = *reading.table;
    // Text read from files goes to a terminal: shown, never obeyed. The JSON escapes its own.
    const auto frames = results::readFrameTimes(path);
    if (json)
        s_.out << plainLines(reports::reportJson(t, results::readSystemRecord(path), frames));
    else
        s_.out << core::printableText(plainLines(
            csv ? reports::withFrameTimesCsv(reports::reportCsv(t), t, frames)
                : reports::reportText(t)));
    // What measured it, after the table a reader reads; the frame times beside
    // the averages before it.
    if (!csv && !json) {
        s_.out << measuredText(t, path, busy);
        if (costs) {
            const auto system = results::readSystemRecord(path);
            const auto load = system ? results::machineLoad(*system) : std::nullopt;
            s_.out << "\n"
                   << core::printableText(reports::detailCostsText(
                          reports::detailCosts(t, frames), load, busy, "--busy-above"));
        }
    }
    s_.out.flush();
    return kOk;
}

int Command::compare(const std::vector<std::string>& files, bool csv, bool json,
                     reports::CompareOptions options) {
    std::vector<reports::ReportTable> tables;
    std::vector<std::string> paths;
    bool unreadable = false;
    for (const auto& file : files) {
        paths.push_back(reportPath(file, s_.resultsHome()));
        auto reading = reports::readReport(paths.back());
        if (!reading.table) {
            say("Not a readable Framewise report: " + reading.error.message());
            unreadable = true;
            continue;
        }
        tables.push_back(std::move(*reading.table));
    }
    // Every report that cannot be read is named before the comparison is refused.
    if (unreadable) return kBadReport;
    if (!options.baseline.empty()) {
        options.baseline = reportPath(options.baseline, s_.resultsHome());
        if (std::find(paths.begin(), paths.end(), options.baseline) == paths.end())
            return bad("--baseline: \"" + options.baseline +
                       "\" is not one of the reports compared; give one of them.");
    }
    const auto c = reports::compareAll(tables, paths, reports::systemsOf(paths), options,
                                       reports::frameTimesOf(paths));
    if (json)
        s_.out << plainLines(reports::comparisonJson(c));
    else
        s_.out << core::printableText(
            plainLines(csv ? reports::comparisonCsv(c) : reports::comparisonText(c)));
    s_.out.flush();
    return kOk;
}

// Each archived report on one line: its file, demo, start time and comment; a
// file that is not a readable report still shows, with why.
int Command::list(bool json) {
    const std::string folder = results::resultsFolder(s_.resultsHome());
    std::vector<std::string> items;
    results::Json reports = results::Json::array();
    for (const auto& path : results::archivedReports(s_.resultsHome())) {
        const std::string name = path.substr(folder.size());
        auto reading = reports::readReport(path);
        if (json) {
            results::Json item = {{"file", name}};
            if (reading.table) {
                const auto& t = *reading.table;
                const std::string iso = reports::isoStartTime(t);
                item["demo"] = t.demo;
                item["startTime"] = t.startTime;
                item["startTimeIso"] = iso.empty() ? results::Json() : results::Json(iso);
                item["comment"] = t.comment;
                item["complete"] = !t.incomplete();
            } else {
                item["error"] = reading.error.what;
            }
            reports.push_back(std::move(item));
        } else if (reading.table) {
            const auto& t = *reading.table;
            items.push_back(name + "  " + t.demo + "  " + t.startTime + "  " + t.comment +
                            (t.incomplete() ? "  (incomplete)" : ""));
        } else {
            items.push_back(name + "  (not readable: " + reading.error.what + ")");
        }
    }
    if (json) {
        const results::Json doc = {{"schema", reports::kReportJsonSchema}, {"reports", reports}};
        s_.out << results::writeJson(doc, {{"reports"}, {}});
    } else {
        for (const auto& item : items)
            s_.out << core::printableText(plainLines(item)) << "\n";
    }
    s_.out.flush();
    return kOk;
}

// The demos of the game, one a line, for the shell's completion of --demo.
int Command::demos(const GameOptions& gameOption) {
    int code = kOk;
    auto game = findGame(gameOption, code);
    if (!game) return code;
    for (const auto& demo : game->demos)
        s_.out << core::printableText(demo) << "\n";
    s_.out.flush();
    return kOk;
}

struct StatusText {
    ExitCode code;
    const char* text;
};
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

// The lines of the exit-status table for these statuses, wrapped under their text.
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

// --busy-above of report and compare: checked as it is parsed, so a bad limit
// stops before any report is read.
void busyAboveOption(CLI::App* command, std::string& given) {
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

std::string topLevelFooter() {
    std::vector<ExitCode> all;
    for (const auto& s : kStatusTexts)
        all.push_back(s.code);
    return statusTable(all) +
           "\nMessages the window shows in a box go to standard error with the same text;\n"
           "reports and tables go to standard output. Nothing is read from standard input.";
}

} // namespace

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

// What --profile takes: every game profile's key.
std::vector<std::string> profileKeys() {
    std::vector<std::string> keys;
    for (const core::GameProfile* game : core::gameProfiles())
        keys.emplace_back(game->key);
    return keys;
}

int run(const std::vector<std::string>& args, Services& s) {
    CLI::App app{"Framewise from the command line: benchmarks of the game run by its own "
                 "scripts, with the same files, flows and messages as the window.",
                 "framewise-cli"};
    app.footer(topLevelFooter());
    app.set_version_flag("--version", std::string("framewise-cli ") + FRAMEWISE_VERSION);
    app.require_subcommand(1);

    RunOptions ro;
    auto* runCmd = app.add_subcommand(
        "run", "Write the benchmark's scripts and start the game, as RUN does; with --wait, "
               "wait for it and compile the results as Generate Results does.");
    auto gameOptions = [](CLI::App* cmd, GameOptions& g) {
        cmd->add_option("--game", g.path,
                        "the game: " + gameFolderWords(false) +
                            "; default: the one the window remembers, else the registry's");
        cmd->add_option("--profile", g.profile,
                        "the game's profile, when the game folder does not show it: " +
                            core::profileKeys(" or ") + " (alone, " + onPathWords() +
                            " finds the program on the PATH)")
            ->check(CLI::IsMember(profileKeys(), CLI::ignore_case));
        cmd->add_option("--fs-homepath", g.homePath, homePathHelp());
    };
    gameOptions(runCmd, ro.game);
    runCmd->add_option("--demo", ro.demo,
                       "the demo, with or without " + demoExtensionWords() +
                           "; default: the first in the demos folder");
    runCmd->add_option("--levels", ro.levels, "detail levels: normal, high, max, custom")
        ->delimiter(',')
        ->capture_default_str();
    runCmd->add_option("--res", ro.resolutions, bench::resolutionsHelp())
        ->delimiter(',')
        ->capture_default_str();
    runCmd->add_option("--runs", ro.runs, "runs per setting")
        ->check(CLI::IsMember({1, 2, 3}))
        ->capture_default_str();
    runCmd->add_flag("--one-per-dump", ro.onePerDump,
                     "only 1 result per console dump (default: up to 3), for very large demos");
    runCmd->add_flag("--loop", ro.loop, "run the benchmarks in a loop, until the game is stopped");
    runCmd
        ->add_option("--preset", ro.preset,
                     "fill the Custom level's settings with a preset first: low, hi, max, "
                     "optimized")
        ->check(CLI::IsMember({"low", "hi", "max", "optimized"}, CLI::ignore_case));
    runCmd
        ->add_option("--custom", ro.custom,
                     "set one Custom level setting, NAME=VALUE, repeatable: "
                     "character-textures and general-textures=extra|high|normal|lowest, "
                     "texture-filter=trilinear|bilinear, texture-quality=16|32, "
                     "dynamic-lights=none|models-only|everything, "
                     "model-detail=minimum|low|normal|maximum, "
                     "world-dynamic-light-quality=fastest|nicest, wall-marks, ejecting-brass "
                     "and draw-blood=on|off; unset ones keep the window's initial state")
        ->allow_extra_args(false);
    runCmd->add_option("--comment", ro.comment,
                       "the comment for the result file (default: No Comment)");
    runCmd->add_flag("--yes", ro.yes,
                     "answer Yes to the warning that the game's configuration will be "
                     "overwritten (it is backed up and restored); without it the command "
                     "refuses when the warning would show");
    runCmd->add_flag("--wait", ro.wait,
                     "wait for the game to end, showing the progress, then compile the results "
                     "and print the report (not with --loop)");
    auto* stallOption =
        runCmd
            ->add_option("--stall-minutes", ro.stallMinutes,
                         "with --wait: give up, leaving the game running, when no new console dump "
                         "has come for this long (at least; the limit grows with the pace of the "
                         "dumps)")
            ->check(CLI::PositiveNumber)
            ->capture_default_str();
    runCmd
        ->add_option("--sessions", ro.sessions,
                     "play the same choices this many times, each a separate start of the game "
                     "waited for and compiled into its own archived report (implies --wait); "
                     "compare them to see how much the machine varies from session to session")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();

    GameOptions resultsGame;
    auto* resultsCmd = app.add_subcommand(
        "results", "Compile a run the window or run left behind, as Generate Results does, "
                   "and print the report.");
    gameOptions(resultsCmd, resultsGame);

    std::string reportFile;
    bool csv = false, json = false;
    auto* reportCmd = app.add_subcommand(
        "report", "Print an archived report as a table: one row per detail level and "
                  "resolution with each run's figure and the average.");
    reportCmd->add_option("FILE", reportFile, "the report: a path, or a name from list")
        ->required();
    auto* csvFlag = reportCmd->add_flag("--csv", csv, "as CSV");
    auto* jsonFlag = reportCmd->add_flag("--json", json, "as JSON")->excludes(csvFlag);
    bool costs = false;
    reportCmd
        ->add_flag("--costs", costs,
                   "also what each level costs against the first level run at its resolution, "
                   "and each resolution against its level's smallest, for the average and the 1% low")
        ->excludes(csvFlag)
        ->excludes(jsonFlag);
    std::string reportBusy;
    busyAboveOption(reportCmd, reportBusy);

    std::vector<std::string> compareFiles;
    bool compareCsv = false, compareJson = false;
    auto* compareCmd = app.add_subcommand(
        "compare", "Compare archived reports setting by setting, earliest first: each one's "
                   "mean, spread and change against the baseline, with a verdict (faster, "
                   "slower, within noise).");
    compareCmd->add_option("FILES", compareFiles, "two or more reports: paths, or names from list")
        ->required()
        ->expected(2, -1);
    reports::CompareOptions compareOptions;
    compareCmd->add_option("--baseline", compareOptions.baseline,
                           "the report the others are judged against, as given in FILES "
                           "(default: the one started first, so that changes read before to "
                           "after)");
    compareCmd
        ->add_option("--min-change", compareOptions.minChange,
                     "the smallest change of the averages, in per cent, that is called faster "
                     "or slower; a smaller one is within noise")
        ->check(CLI::Range(0.0, 1000.0))
        ->capture_default_str();
    std::string compareBusy;
    busyAboveOption(compareCmd, compareBusy);
    auto* compareCsvFlag = compareCmd->add_flag("--csv", compareCsv, "as CSV");
    compareCmd->add_flag("--json", compareJson, "as JSON")->excludes(compareCsvFlag);

    bool listJson = false;
    auto* listCmd = app.add_subcommand(
        "list", "List the archived reports, in the window's order: one line each with its "
                "file, demo, start time and comment.");
    listCmd->add_flag("--json", listJson, "as JSON");

    // The demos of the game the options name, for the shell's completion; not listed.
    GameOptions demosGame;
    auto* demosCmd = app.add_subcommand("demos", "");
    demosCmd->group("");
    gameOptions(demosCmd, demosGame);

    // The window's watcher of the game it starts; not listed, not for players.
    std::string watchFolder;
    auto* watchCmd = app.add_subcommand("watch", "");
    watchCmd->group("");
    watchCmd->add_option("MAIN_FOLDER", watchFolder)->required();

    runCmd->footer(statusTable({kOk, kFailed, kBadOptions, kRefused, kGameNotStarted, kGameCrashed,
                                kDamaged, kGaveUpWaiting, kNoResults, kInterrupted}));
    resultsCmd->footer(
        statusTable({kOk, kFailed, kBadOptions, kRefused, kGameCrashed, kDamaged, kNoResults}));
    reportCmd->footer(statusTable({kOk, kBadOptions, kBadReport}));
    listCmd->footer(statusTable({kOk, kBadOptions}));
    compareCmd->footer(statusTable({kOk, kBadOptions, kBadReport}));

    // The parser's errors echo the argument they refuse: shown, never obeyed.
    PrintableStream err(s.err);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e, s.out, err);
        return status == 0 ? kOk : kBadOptions;
    }

    ro.stallGiven = stallOption->count() > 0;
    if (ro.sessions > 1) ro.wait = true;
    Command command(s, err);
    if (runCmd->parsed()) return command.run(ro);
    if (resultsCmd->parsed()) return command.results(resultsGame);
    // Checked on parsing: what reaches here is a limit.
    auto limitOf = [](const std::string& given) {
        return given.empty() ? reports::BusyLimit{} : *reports::parseBusyLimit(given);
    };
    if (reportCmd->parsed())
        return command.report(reportFile, csv, json, costs, limitOf(reportBusy));
    compareOptions.busy = limitOf(compareBusy);
    if (compareCmd->parsed()) return command.compare(compareFiles, compareCsv, compareJson, compareOptions);
    if (listCmd->parsed()) return command.list(listJson);
    if (watchCmd->parsed()) return watch(watchFolder, s);
    if (demosCmd->parsed()) return command.demos(demosGame);
    return kBadOptions;
}

} // namespace cli

// framewise-cli run: RUN with the options' choices, waited for and compiled
// with --wait, played again with --sessions (flows/run_and_wait.h).
#include "cli/commands.h"

#include "bench/levels.h"
#include "bench/presets.h"
#include "cli/progress.h"
#include "core/strings.h"
#include "flows/run_and_wait.h"
#include "platform/machine_load.h"

#include <algorithm>
#include <array>
#include <map>

namespace cli {

namespace {

using core::lower;

// The defaults are three levels, five resolutions and three runs per setting. stallGiven is set
// from the parser just before the command runs, and tells an explicit --stall-minutes apart from
// its default.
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

// "with or without .dm_2 (.dm_71)": the first game's demo extension, the others'
// in brackets.
std::string demoExtensionWords() {
    // substr(1) drops the first character of each demo pattern. For example, patterns "*.a", "*.b"
    // and "*.c" give ".a (.b, .c)".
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

// A Custom Config setting: its option buttons by the value naming each, or a check box.
struct CustomSetting {
    const char* name;
    // Each value word maps to the members it sets true; an empty list, as for "off", sets nothing,
    // so that value only clears the others.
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

// A value's place in this array is the index it ticks in chr_text or gen_text.
constexpr std::array<const char*, 4> kTextureValues{"extra", "high", "normal", "lowest"};

// Applies "NAME=VALUE"; false, with the reason in error, when it names no setting or value.
bool applyCustom(bench::CustomSettings& s, const std::string& item, std::string& error) {
    // Name and value compare in lower case. An item with no '=' has an empty value, so it matches
    // no word and fails with the list of choices.
    const auto eq = item.find('=');
    const std::string name = lower(item.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : lower(item.substr(eq + 1));
    // The names collect for the error message: the two texture groups first, then each table entry
    // as the loop passes it.
    std::string names = "character-textures, general-textures";
    for (const char* textures : {"character-textures", "general-textures"}) {
        if (name != textures) continue;
        auto& group = name == "character-textures" ? s.chr_text : s.gen_text;
        for (std::size_t i = 0; i < kTextureValues.size(); ++i) {
            if (value != kTextureValues[i]) continue;
            // The four texture choices are exclusive: all are cleared, then the chosen index is
            // set.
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

// Every level is cleared first, then each word ticks one; repeated words are harmless, and the
// first unknown word stops the parsing with an error.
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

// The message lists every fixed resolution, so the user sees the valid words.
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

// The sizes of the player's own, by bench's rule for them; this says only how
// --res words each fault.
bool extraSizesFrom(const std::vector<std::string>& sizeWords, const core::GameProfile& game,
                    bench::RunChoices& c, std::string& error) {
    // The sizes are checked only here, after the game is found, because only the profile's
    // customMode decides whether free sizes are allowed at all.
    const auto read = bench::addExtraSizes(sizeWords, game.customMode, c.extraSizes);
    switch (read.fault) {
    case bench::ExtraSizesFault::None:
        return true;
    case bench::ExtraSizesFault::NoCustomMode:
        error = notAResolution(read.word) + " (" + game.gameName +
                " plays only the resolutions of its own list)";
        return false;
    case bench::ExtraSizesFault::OutOfBounds:
        error = "--res: \"" + read.word + "\" is outside the sizes " + game.gameName +
                " is asked for: " + bench::sizeBoundsText();
        return false;
    case bench::ExtraSizesFault::TooMany:
        error = "--res: at most " + std::to_string(bench::kMaxExtraSizes) +
                " sizes beyond the resolutions of the list can be run at once";
        return false;
    }
    // Reached only for a fault value that the switch does not list.
    return false;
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

// The wait of run --wait as the command line shows it: the progress line on
// standard error, and how the wait ended.
flows::WaitEnd waitShowingProgress(Context& ctx, std::ostream& err, const RunOptions& o,
                                   platform::RunningProgram& game,
                                   const core::GameFolders& folders) {
    Services& s = ctx.services();
    WaitOptions wait;
    wait.terminal = s.errIsTerminal;
    // Minutes become milliseconds; the default 10 gives 600000 ms.
    wait.stallFloor = std::chrono::milliseconds(static_cast<long long>(o.stallMinutes * 60000));
    wait.interrupted = s.interrupted;
    // Interrupts are caught only for the length of the wait and released straight after it.
    if (s.catchInterrupts) s.catchInterrupts(true);
    // The progress line is the tool's own figures, redrawn with a carriage
    // return, which the printable stream would show as "\x0d": it goes straight.
    err.flush();
    auto waited = waitForGame(game, folders.mainFolder, s.err, wait, s.pause, folders.profile());
    if (s.catchInterrupts) s.catchInterrupts(false);
    // The count of dumps written is quoted in both messages below, so the user knows how far the
    // run got.
    const std::string written = std::to_string(waited.last.written) + " of " +
                                std::to_string(waited.last.total) + " console dumps written";
    if (waited.interrupted) {
        ctx.say("Stopped waiting (" + written +
                "). The game is still running and the benchmark "
                "goes on. Once the game has quit, " +
                kResultsCommand + " compiles the run.");
        return flows::WaitEnd::Interrupted;
    }
    if (!waited.gameEnded) {
        ctx.say("No new console dump for " + durationText(waited.quiet) + " (" + written +
                "): the benchmark seems stuck.\nStopped waiting; the game was left running. "
                "Once it has quit, compile what it wrote with: " +
                kResultsCommand);
        return flows::WaitEnd::GaveUp;
    }
    return flows::WaitEnd::GameEnded;
}

// Option errors are reported before the game is looked up. The single copy is claimed only once
// every choice is checked, so a refused run changes nothing.
int runCommand(const RunOptions& o, Services& s, std::ostream& err) {
    std::map<core::Question, StreamDialogs::Answer> answers;
    // --yes pre-answers only the question about overwriting the configuration.
    if (o.yes) answers[core::Question::OverwriteConfig] = {core::Answer::Yes, "--yes"};
    Context ctx(s, err, std::move(answers));
    // The message names --sessions when more than one session was asked for, because that is what
    // switched --wait on.
    if (o.wait && o.loop)
        return ctx.bad(std::string(o.sessions > 1 ? "--sessions" : "--wait") +
                       " cannot be used with --loop: a benchmark in a loop never ends, so "
                       "there would be nothing to wait for.");
    flows::CommandLineRun request;
    bench::RunChoices& choices = request.choices;
    bench::CustomSettings& custom = request.custom;
    std::string error;
    std::vector<std::string> sizeWords;
    if (!levelsFrom(o.levels, choices, error) ||
        !resolutionsFrom(o.resolutions, choices, sizeWords, error))
        return ctx.bad(error);
    if (o.stallGiven && !o.wait)
        return ctx.bad("--stall-minutes only limits --wait: add --wait, or leave it out.");
    choices.runs = o.runs;
    // Up to three results per dump is the default; --one-per-dump turns it off.
    choices.threePerDump = !o.onePerDump;
    choices.loop = o.loop;
    if (!o.preset.empty()) {
        static const std::map<std::string, bench::Preset> presets{
            {"low", bench::Preset::Low},
            {"hi", bench::Preset::Hi},
            {"max", bench::Preset::Max},
            {"optimized", bench::Preset::Optimized}};
        // The parser has already checked the preset, ignoring case, so the lowered word is always
        // in the map.
        custom = bench::preset(presets.at(lower(o.preset)));
    }
    // Each --custom item is applied over the preset, so it overrides that one setting.
    for (const auto& item : o.custom)
        if (!applyCustom(custom, item, error)) return ctx.bad(error);
    // A preset or a custom setting without the Custom level is refused rather than silently
    // ignored.
    if ((!o.preset.empty() || !o.custom.empty()) && !choices.levels[bench::Custom])
        return ctx.bad(std::string(o.preset.empty() ? "--custom" : "--preset") +
                       " sets the Custom level, which --levels does not run: add custom to "
                       "--levels, or leave it out.");

    int code = kOk;
    auto game = ctx.findGame(o.game, code);
    if (!game) return code;
    // Sizes outside the fixed list can be checked only now that the game's profile is known.
    if (!extraSizesFrom(sizeWords, ctx.game(), choices, error)) return ctx.bad(error);
    choices.demoEntries = game->demos;
    if (!game->demos.empty()) {
        choices.selectedDemo = 0; // the window selects the first demo
        if (!o.demo.empty()) {
            std::string extension = ctx.game().demoPattern;
            // This assumes the demo pattern starts with a single wildcard character.
            extension.erase(0, 1); // the "*" of "*.dm_2"
            auto index = demoIndex(game->demos, o.demo, extension);
            if (!index) {
                std::string names;
                for (const auto& d : game->demos)
                    names += (names.empty() ? "" : ", ") + d;
                return ctx.bad("The demo \"" + o.demo + "\" is not in the demos folder " +
                               game->folders->demosFolder + ". The demos there: " + names + ".");
            }
            choices.selectedDemo = *index;
        }
    }
    // Returns kRefused when another copy holds the guard.
    if (!ctx.claimSingleCopy(code)) return code;

    request.comment = o.comment;
    request.wait = o.wait;
    request.sessions = o.sessions;
    flows::CommandLineServices services;
    services.startGame = s.startGame;
    services.watchLoad = platform::watchLoad;
    // The flow calls this for each wait, so the progress and the stall limit come from these
    // options.
    services.wait = [&](platform::RunningProgram& running, const core::GameFolders& folders) {
        return waitShowingProgress(ctx, err, o, running, folders);
    };
    services.note = [&](const std::string& text) { ctx.say(text); };
    services.show = [&](const results::ResultsOutcome& shown) { ctx.showReport(shown); };
    services.clock = &s.clock;
    services.resultsHome = s.resultsHome();
    const auto ran = flows::runFromCommandLine(*game->folders, request, ctx.dialogs(), services);
    // A wait that was interrupted or given up decides the status before the flow's outcome does.
    switch (ran.waitEnd) {
    case flows::WaitEnd::Interrupted: return kInterrupted;
    case flows::WaitEnd::GaveUp: return kGaveUpWaiting;
    case flows::WaitEnd::NotWaited:
    case flows::WaitEnd::GameEnded: break;
    }
    return exitCode(ran.outcome);
}

} // namespace

Subcommand addRunCommand(CLI::App& app) {
    // The options live in a shared object, filled by the parser and captured by the callback.
    auto o = std::make_shared<RunOptions>();
    auto* runCmd = app.add_subcommand(
        "run", "Write the benchmark's scripts and start the game, as RUN does; with --wait, "
               "wait for it and compile the results as Generate Results does.");
    addGameOptions(runCmd, o->game);
    runCmd->add_option("--demo", o->demo,
                       "the demo, with or without " + demoExtensionWords() +
                           "; default: the first in the demos folder");
    runCmd->add_option("--levels", o->levels, "detail levels: normal, high, max, custom")
        ->delimiter(',')
        ->capture_default_str();
    // The default resolutions are captured for the help text, and each comma-separated word is
    // checked later by resolutionsFrom.
    runCmd->add_option("--res", o->resolutions, bench::resolutionsHelp())
        ->delimiter(',')
        ->capture_default_str();
    // Only 1, 2 or 3 runs per setting are accepted.
    runCmd->add_option("--runs", o->runs, "runs per setting")
        ->check(CLI::IsMember({1, 2, 3}))
        ->capture_default_str();
    runCmd->add_flag("--one-per-dump", o->onePerDump,
                     "only 1 result per console dump (default: up to 3), for very large demos");
    runCmd->add_flag("--loop", o->loop, "run the benchmarks in a loop, until the game is stopped");
    runCmd
        ->add_option("--preset", o->preset,
                     "fill the Custom level's settings with a preset first: low, hi, max, "
                     "optimized")
        ->check(CLI::IsMember({"low", "hi", "max", "optimized"}, CLI::ignore_case));
    runCmd
        ->add_option("--custom", o->custom,
                     "set one Custom level setting, NAME=VALUE, repeatable: "
                     "character-textures and general-textures=extra|high|normal|lowest, "
                     "texture-filter=trilinear|bilinear, texture-quality=16|32, "
                     "dynamic-lights=none|models-only|everything, "
                     "model-detail=minimum|low|normal|maximum, "
                     "world-dynamic-light-quality=fastest|nicest, wall-marks, ejecting-brass "
                     "and draw-blood=on|off; unset ones keep the window's initial state")
        ->allow_extra_args(false);
    runCmd->add_option("--comment", o->comment,
                       "the comment for the result file (default: No Comment)");
    runCmd->add_flag("--yes", o->yes,
                     "answer Yes to the warning that the game's configuration will be "
                     "overwritten (it is backed up and restored); without it the command "
                     "refuses when the warning would show");
    runCmd->add_flag("--wait", o->wait,
                     "wait for the game to end, showing the progress, then compile the results "
                     "and print the report (not with --loop)");
    // The option pointer is kept so that the callback can tell whether --stall-minutes was
    // actually given.
    auto* stallOption =
        runCmd
            ->add_option("--stall-minutes", o->stallMinutes,
                         "with --wait: give up, leaving the game running, when no new console dump "
                         "has come for this long (at least; the limit grows with the pace of the "
                         "dumps)")
            ->check(CLI::PositiveNumber)
            ->capture_default_str();
    runCmd
        ->add_option("--sessions", o->sessions,
                     "play the same choices this many times, each a separate start of the game "
                     "waited for and compiled into its own archived report (implies --wait); "
                     "compare them to see how much the machine varies from session to session")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    runCmd->footer(statusTable({kOk, kFailed, kBadOptions, kRefused, kGameNotStarted, kGameCrashed,
                                kDamaged, kGaveUpWaiting, kNoResults, kInterrupted}));
    return {runCmd, [o, stallOption](Services& s, std::ostream& err) {
                // count() counts only the times the option was given, so the captured default does
                // not count.
                o->stallGiven = stallOption->count() > 0;
                // More than one session needs a wait. It is set before runCommand, so the check
                // against --loop sees it.
                if (o->sessions > 1) o->wait = true;
                return runCommand(*o, s, err);
            }};
}

} // namespace cli

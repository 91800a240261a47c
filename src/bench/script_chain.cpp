/*
 * Builds, as lines of game console commands, the chain that plays the demo at each chosen screen
 * mode and level and dumps the console after the plays. A level's continuation script sets the
 * dump and frame-log variables that the master script's variables later run, sets "continue" to
 * the next level's file or quit, and ends by exec'ing the master, so it must run before the
 * master. The master defines, for each mode, a warm-up play, the measured runs and a final dump,
 * then hands on to the next mode, to "vstr continue", or back to the first mode when looping.
 * dumpFileNames rebuilds the continuation scripts to list the same dumps in the same order.
 */
#include "bench/script_chain.h"

#include "bench/levels.h"

namespace bench {

namespace {

// Run r's variable ends in kRunTokens[r - 1], so addResolution can index here only while runs is
// at most three.
constexpr const char* kRunTokens[] = {"a", "b", "c"};

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The command that follows the chosen level: its level file, or quit after the last one.
std::string nextLevelCommand(Level level, const RunChoices& choices) {
    // Takes the first chosen level after this one. With levels 0 and 2 chosen, level 0 gives
    // "exec" plus level 2's file, and level 2 gives "quit".
    for (int next = level + 1; next < kLevelCount; ++next)
        if (choices.levels[static_cast<std::size_t>(next)])
            return "exec " + levelFileName(static_cast<Level>(next));
    return "quit";
}

// With token "lo" and run 2 this is "loglo_2", the variable the continuation script sets and the
// master's run variable calls.
std::string logVariable(const std::string& m, int run) {
    return "log" + m + "_" + std::to_string(run);
}

// Appends one mode's variables, in the order they run: bench<m> sets the mode and restarts video,
// a1 plays the warm-up, a2 clears its result away, then each run's variable follows, and done<m>
// dumps and runs next.
void addResolution(std::vector<std::string>& lines, const ChosenScreen& screen,
                   const std::string& next,
                   const std::string& demo, int runs, bool threePerDump,
                   const std::string& frameLogCvar) {
    // An empty cvar leaves every log command out.
    const bool logs = !frameLogCvar.empty();
    const std::string& m = screen.token;
    const std::string bench = "bench" + m;
    const std::string done = "done" + m;
    const std::string& ms = m;
    lines.push_back("Set " + bench + " " +
                    quoted(screen.command +
                           ";wait;vid_restart; clear; wait; wait; wait; wait; vstr " + bench +
                           "a1"));
    // The warm-up's log goes to kWarmUpLogFile, and a2 clears its console output before the first
    // measured run, so no dump holds it.
    lines.push_back(
        "Set " + bench + "a1 " +
        quoted((logs ? frameLogCvar + " " + kWarmUpLogFile + "; " : std::string()) +
               "wait; wait; demo " + demo + "; clear; set nextdemo vstr " + bench + "a2"));
    lines.push_back("Set " + bench + "a2 " +
                    quoted("wait; wait; clear; wait; vstr " + bench + "a"));
    for (int r = 1; r <= runs; ++r) {
        const std::string self = bench + kRunTokens[r - 1];
        // With runs 3 and token "lo": benchloa, then benchlob, then benchloc, then donelo.
        const std::string after = r < runs ? bench + kRunTokens[r] : done;
        std::string body;
        // With threePerDump, all runs pile up in the console for done's single dump; otherwise
        // each run has its own dump, and Clear after it keeps the next run out of that dump.
        if (threePerDump)
            body = "wait; wait; demo " + demo + "; set nextdemo vstr " + after;
        else if (r == 1)
            body = "demo " + demo + "; set nextdemo vstr " + after;
        else
            // The previous run's console is dumped while this run starts.
            body = "demo " + demo + "; vstr dump" + ms + "_" + std::to_string(r - 1) +
                   "; Clear; set nextdemo vstr " + after;
        // The log variable runs before the demo, so the play writes to its own file.
        if (logs) body = "vstr " + logVariable(m, r) + "; " + body;
        lines.push_back("Set " + self + " " + quoted(body));
    }
    if (threePerDump)
        lines.push_back("Set " + done + " " + quoted("vstr dump" + ms + "; " + next));
    else
        lines.push_back("Set " + done + " " +
                        quoted("vstr dump" + ms + "_" + std::to_string(runs) + "; Clear; " + next));
    lines.push_back("");
}

} // namespace

std::string frameLogName(const std::string& dump, int run) {
    return dump + "_" + std::to_string(run) + ".log";
}

// The names in dumpFiles carry no dumpExtension; only the condump commands get it.
ContinuationScript continuationScript(Level level, const RunChoices& choices,
                                      const std::string& dumpExtension,
                                      const std::string& frameLogCvar,
                                      const std::string& versionCvar) {
    ContinuationScript script;
    const std::string suffix = levelNames(level).dumpSuffix;
    const int runs = runCount(choices);
    script.lines.push_back("timedemo 1");
    for (const auto& screen : chosenScreens(choices)) {
        const std::string& m = screen.token;
        const std::string& ms = m;
        if (choices.threePerDump) {
            // All runs of a mode share one dump, and each run's log is named from it with its run
            // number: file_1.log, file_2.log and so on.
            std::string file = kToolFilePrefix + ms + suffix;
            script.lines.push_back("set dump" + ms + " " +
                                   quoted("condump " + file + dumpExtension));
            if (!frameLogCvar.empty())
                for (int r = 1; r <= runs; ++r)
                    script.lines.push_back("set " + logVariable(m, r) + " " +
                                           quoted(frameLogCvar + " " + frameLogName(file, r)));
            script.dumpFiles.push_back(file);
            continue;
        }
        for (int j = 1; j <= runs; ++j) {
            const std::string js = std::to_string(j);
            // Each run has its own dump named with its run number, so its one log is always
            // file_1.log.
            std::string file = kToolFilePrefix + ms + "_" + js + suffix;
            script.lines.push_back("set dump" + ms + "_" + js + " " +
                                   quoted("condump " + file + dumpExtension));
            if (!frameLogCvar.empty())
                script.lines.push_back("set " + logVariable(m, j) + " " +
                                       quoted(frameLogCvar + " " + frameLogName(file, 1)));
            script.dumpFiles.push_back(file);
        }
    }
    // The master's last mode runs "vstr continue", so this variable must be set before the master
    // is exec'd.
    script.lines.push_back("set continue " + quoted(nextLevelCommand(level, choices)));
    if (!versionCvar.empty()) {
        // The plays clear the console before every dump, so this clear costs nothing.
        script.lines.push_back("clear");
        script.lines.push_back(versionCvar);
        script.lines.push_back(std::string("condump ") + kVersionDumpFile + dumpExtension);
    }
    // Last, so every variable above is set before the master's first line reads it.
    script.lines.push_back(std::string("exec ") + kMasterScriptFile);
    return script;
}

std::vector<std::string> masterScriptLines(const RunChoices& choices,
                                           const std::string& frameLogCvar) {
    const auto modes = chosenScreens(choices);
    const std::string demo = demoName(choices);
    std::vector<std::string> lines{"timedemo 1", ""};
    // With no chosen mode, the master only sets timedemo and starts nothing.
    if (modes.empty()) return lines;
    const std::string first = "vstr bench" + modes.front().token;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        std::string next;
        if (i + 1 < modes.size())
            next = "vstr bench" + modes[i + 1].token;
        else
            next = choices.loop ? first : "vstr continue";
        addResolution(lines, modes[i], next, demo, runCount(choices), choices.threePerDump,
                      frameLogCvar);
    }
    // The final line starts the chain at the first mode.
    lines.push_back(first);
    return lines;
}

std::vector<std::string> dumpFileNames(const RunChoices& choices) {
    std::vector<std::string> names;
    for (Level level : chosenLevels(choices)) {
        // The default empty extension gives the dump-list names rather than the game's file names.
        auto files = continuationScript(level, choices).dumpFiles;
        names.insert(names.end(), files.begin(), files.end());
    }
    return names;
}

} // namespace bench

#pragma once
// framewise-cli's flows: RUN as run starts it, waited for and compiled as
// run --wait does, played again for run --sessions, and Generate Results as
// results does. The command line supplies what only it shows (the progress of
// the wait, the report on its output, its notes) through the services below;
// everything else happens here, told through the dialogs in the command line's
// words.
#include "bench/choices.h"
#include "core/folders.h"
#include "core/outcome.h"
#include "flows/command_line_words.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/machine_load.h"
#include "results/make_results.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flows {

// How a wait for the game ended.
enum class WaitEnd {
    NotWaited,   // the command does not wait, or the game cannot be watched from here
    GameEnded,   // the game quit; its run was compiled
    Interrupted, // the user ended the wait; the game still runs
    GaveUp,      // no new console dump came for too long; the game still runs
};

struct CommandLineServices {
    // Starts the game as RUN asks, keeping hold of it.
    std::function<platform::WatchedStart(const std::string& workingFolder,
                                         const std::string& commandLine)>
        startGame;
    // Measures how busy the machine is while the game plays; nothing: not measured.
    std::function<std::unique_ptr<platform::LoadWatch>(std::int64_t pid)> watchLoad;
    // Waits for the started game, showing its progress, and tells how the wait ended.
    std::function<WaitEnd(platform::RunningProgram& game, const core::GameFolders& folders)> wait;
    // A line for the user beside the dialogs (standard error).
    std::function<void(const std::string& text)> note;
    // The report, once archived (the command prints it on its output).
    std::function<void(const results::ResultsOutcome&)> show;
    platform::Clock* clock = nullptr;
    std::string resultsHome; // the folder holding the archive
};

struct CommandLineRun {
    bench::RunChoices choices;
    bench::CustomSettings custom;
    std::optional<std::string> comment; // the result file's; the box's default when none
    bool wait = false;                  // wait for the game and compile its run
    int sessions = 1;                   // separate starts, each compiled into its own report
};

struct CommandLineRunResult {
    // The worst of what RUN, an earlier run's care and the compilation did.
    core::Outcome outcome = core::Outcome::Done;
    // Interrupted or GaveUp: the wait stopped with the game still running.
    WaitEnd waitEnd = WaitEnd::NotWaited;
    std::vector<std::string> reports; // the reports archived, in order
};

// framewise-cli run: RUN with the options' choices; with wait, the game is
// waited for, how busy the machine was is recorded and its run compiled, the
// folder's guard held throughout. With more than one session, each is a start
// of its own compiled before the next, and the sessions' reports are named
// for compare. A question no option answers stops RUN, said so; nothing changed.
CommandLineRunResult runFromCommandLine(const core::GameFolders& folders,
                                        const CommandLineRun& request,
                                        CommandLineDialogs& dialogs,
                                        const CommandLineServices& services);

// framewise-cli results: Generate Results with the folder's guard, the report
// shown through services.show; when no run waits, how to start one is noted.
core::Outcome resultsFromCommandLine(const core::GameFolders& folders,
                                     CommandLineDialogs& dialogs,
                                     const CommandLineServices& services);

} // namespace flows

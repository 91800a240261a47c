#pragma once
// What happens when RUN is pressed, from the window or from framewise-cli run.
#include "bench/choices.h"
#include "bench/run_command.h"
#include "core/dialogs.h"
#include "core/folders.h"
#include "core/outcome.h"
#include "locate/game_folder_guard.h"
#include "platform/clock.h"
#include "platform/launcher.h"

namespace flows {

struct RunResult {
    // Done when the game was started (the window then closes); else why RUN stopped.
    core::Outcome outcome = core::Outcome::Refused;
    // What became of a run that still waited for its results (Done when none did).
    core::Outcome earlier = core::Outcome::Done;
    bool gameStarted = false;
    // Where the backup this RUN replaced was kept (it differed from the config).
    std::string keptBackup;
    // The game folder's guard, held for a caller that stays with the benchmark
    // (run --wait) and released when this result goes.
    locate::GameFolderHold hold;
};

// RUN's steps in order, for a caller that holds the guard and names the
// dialogs: the checks and questions, the care of a run still waiting for its
// results, then the run's files and the game's start.
bench::RunOutcome runSteps(const core::GameFolders& folders, const bench::RunChoices& choices,
                           const bench::CustomSettings& custom, core::Dialogs& dialogs,
                           platform::Launcher& launcher, platform::Clock& clock);

// RUN: takes the game folder's guard, checks the choices, saves a run still
// waiting for its results into the archive, writes the run's files, backs up
// the game's configuration and starts the game. dialogs receive every text in
// the chosen game's words. With a watcher program (the window, which closes
// once the game is started), the game is started through it so that the load
// of the machine is measured while it plays (flows/watch.h).
RunResult run(const core::GameFolders& folders, const bench::RunChoices& choices,
              const bench::CustomSettings& custom, core::Dialogs& dialogs,
              platform::Launcher& launcher, platform::Clock& clock,
              const std::string& watcher = {});

} // namespace flows

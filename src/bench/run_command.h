#pragma once
// RUN_Click: check the choices, write the run's files, back up the game's
// configuration and start the game on the first level file.
#include "bench/choices.h"
#include "bench/config_backup.h"
#include "core/dialogs.h"
#include "core/folders.h"
#include "core/outcome.h"
#include "platform/clock.h"
#include "platform/launcher.h"

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct RunOutcome {
    bool closeTool = false; // the game was started; the tool ends now
    // Done once the game started; else why RUN stopped.
    core::Outcome outcome = core::Outcome::Refused;
    // What became of a run that waited for its results (Done when none waited).
    core::Outcome earlier = core::Outcome::Done;
    // Where the backup this RUN replaced was kept, when it differed from the config.
    std::string keptBackup;
};

// The warning flag file in the application folder: present means "do not warn again".
inline constexpr const char* kWarningFlagFile = "user1.ini";

// The fixed text of every message RUN can show; of those that name a file or a
// reason, the words before it. The user guide explains each one.
std::vector<std::string> messageCatalog();

// "CoDMP.exe +exec FRWb_<first chosen level>.cfg": the game's program, the home
// folder the user gave it, and the first level file.
std::string gameCommandLine(const RunChoices& choices,
                            const core::GameFolders& folders);

// RUN's checks and questions, before anything changes: the choices, the game's
// program and config, the demo, the configuration warning and the comment.
// go is false when RUN stops here (refusal holds what to return; a Cancel at
// the warning is a refusal that told nothing).
struct RunPlan {
    bool go = false;
    RunOutcome refusal;
    std::string comment;
};
RunPlan planRun(const core::GameFolders& folders, const RunChoices& choices,
                core::Dialogs& dialogs);

// RUN once the plan is made and no earlier run waits (the caller has saved it):
// clears the tool's old files, writes the level files, scripts and record,
// backs up the game's configuration and starts the game. earlier is what became
// of the run that waited, carried into the outcome.
RunOutcome startRun(const core::GameFolders& folders, const RunChoices& choices,
                    const CustomSettings& custom, const RunPlan& plan, core::Dialogs& dialogs,
                    platform::Launcher& launcher, platform::Clock& clock,
                    core::Outcome earlier = core::Outcome::Done);

} // namespace bench

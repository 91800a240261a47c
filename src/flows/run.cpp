#include "flows/run.h"

#include "core/game_dialogs.h"
#include "flows/watch.h"
#include "results/make_results.h"

namespace flows {

bench::RunOutcome runSteps(const core::GameFolders& folders, const bench::RunChoices& choices,
                           const bench::CustomSettings& custom, core::Dialogs& dialogs,
                           platform::Launcher& launcher, platform::Clock& clock) {
    // 1. The checks and the questions: nothing has changed when RUN stops here.
    const bench::RunPlan plan = bench::planRun(folders, choices, dialogs);
    if (!plan.go) return plan.refusal;
    // 2. A run left uncompiled holds measurements that RUN's clean-up would take:
    //    it is saved into the archive first, or RUN stops with it kept.
    const results::Settled earlier = results::settleEarlierRun(folders, dialogs);
    if (!earlier.goOn) {
        bench::RunOutcome stopped;
        stopped.outcome = core::Outcome::Failed;
        stopped.earlier = earlier.outcome;
        return stopped;
    }
    // 3. Clear, write the run's files, back up the config, start the game.
    return bench::startRun(folders, choices, custom, plan, dialogs, launcher, clock,
                           earlier.outcome);
}

RunResult run(const core::GameFolders& folders, const bench::RunChoices& choices,
              const bench::CustomSettings& custom, core::Dialogs& dialogs,
              platform::Launcher& launcher, platform::Clock& clock,
              const std::string& watcher) {
    RunResult out;
    // The guard comes first: another copy may be compiling the very run that
    // RUN would otherwise save again or clean away.
    out.hold = locate::holdGameFolder(folders, dialogs);
    if (out.hold.refused) return out;
    core::GameNamedDialogs named(dialogs, folders.profile());
    WatchingLauncher watching(launcher, watcher, folders.mainFolder);
    const auto ran = runSteps(folders, choices, custom, named, watching, clock);
    out.outcome = ran.outcome;
    out.earlier = ran.earlier;
    out.gameStarted = ran.closeTool;
    out.keptBackup = ran.keptBackup;
    return out;
}

} // namespace flows

#include "flows/run.h"

#include "core/game_dialogs.h"
#include "flows/watch.h"
#include "results/make_results.h"

namespace flows {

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
    // A run left uncompiled holds measurements that RUN's clean-up would take:
    // it is saved into the archive first, or RUN stops.
    WatchingLauncher watching(launcher, watcher, folders.mainFolder);
    const auto ran = bench::runCommand(
        folders, choices, custom, named, watching, clock,
        [&](core::Dialogs& d) { return results::settleEarlierRun(folders, d); });
    out.outcome = ran.outcome;
    out.earlier = ran.earlier;
    out.gameStarted = ran.closeTool;
    out.keptBackup = ran.keptBackup;
    return out;
}

} // namespace flows

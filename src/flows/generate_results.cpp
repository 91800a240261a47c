/*
 * Two ways into results::makeResults: one takes the game folder's guard itself and returns Refused
 * when the guard is refused, the other takes a hold the caller already has.
 */
#include "flows/generate_results.h"

#include "core/game_dialogs.h"

namespace flows {

results::ResultsOutcome generateResults(const core::GameFolders& folders, core::Dialogs& dialogs,
                                        const ShowResults& show) {
    const auto hold = locate::holdGameFolder(folders, dialogs);
    if (hold.refused) return results::ResultsOutcome::only(core::Outcome::Refused);
    return generateResults(hold, folders, dialogs, show);
}

// The unnamed hold is never read; it only requires the caller to have one.
results::ResultsOutcome generateResults(const locate::GameFolderHold&,
                                        const core::GameFolders& folders, core::Dialogs& dialogs,
                                        const ShowResults& show) {
    core::GameNamedDialogs named(dialogs, folders.profile());
    return results::makeResults(folders, named, show);
}

} // namespace flows

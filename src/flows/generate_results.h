#pragma once
// What happens when Generate Results is pressed, from the window, from
// framewise-cli results, and after framewise-cli run --wait.
#include "core/dialogs.h"
#include "core/folders.h"
#include "locate/game_folder_guard.h"
#include "results/make_results.h"

#include <functional>

namespace flows {

using ShowResults = std::function<void(const results::ResultsOutcome&)>;

// Takes the game folder's guard and compiles the run waiting there into an
// archived report, gives the player's configuration back and removes the run's
// files once nothing of it is lost. show receives the report as soon as it is
// archived, before the closing message. The outcome says what was done.
results::ResultsOutcome generateResults(const core::GameFolders& folders, core::Dialogs& dialogs,
                                        const ShowResults& show = {});

// The same, for a caller that holds the folder's guard already (RUN's, kept
// through run --wait).
results::ResultsOutcome generateResults(const locate::GameFolderHold& held,
                                        const core::GameFolders& folders, core::Dialogs& dialogs,
                                        const ShowResults& show = {});

} // namespace flows

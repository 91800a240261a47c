/*
 * Takes the game folder's guard, then hands the export to archive::exportToSpreadsheet through
 * dialogs named for the game; when the guard is refused, an otherwise empty panel marked Refused
 * comes back.
 */
#include "flows/export.h"

#include "archive/sheet_export.h"
#include "core/game_dialogs.h"
#include "locate/game_folder_guard.h"

namespace flows {

archive::ExcelPanel exportResults(const core::GameFolders& folders, core::Dialogs& dialogs,
                                  platform::Launcher& launcher, platform::KeySender& keys) {
    const auto hold = locate::holdGameFolder(folders, dialogs);
    if (hold.refused) {
        archive::ExcelPanel panel;
        panel.outcome = core::Outcome::Refused;
        return panel;
    }
    core::GameNamedDialogs named(dialogs, folders.profile());
    return archive::exportToSpreadsheet(folders, named, launcher, keys);
}

} // namespace flows

#pragma once
// What happens when the results are typed into a spreadsheet from the window.
#include "archive/excel_locator.h"
#include "core/dialogs.h"
#include "core/folders.h"
#include "platform/keys.h"
#include "platform/launcher.h"

namespace flows {

// Takes the game folder's guard, finds the spreadsheet, gives the player's
// configuration back and types the run into a new sheet; the run's files stay.
// The panel's outcome says what was done.
archive::ExcelPanel exportResults(const core::GameFolders& folders, core::Dialogs& dialogs,
                                  platform::Launcher& launcher, platform::KeySender& keys);

} // namespace flows

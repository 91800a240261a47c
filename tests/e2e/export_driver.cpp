// The spreadsheet export as the window's button runs it, in a program of its
// own so that the fault walk can strike its calls: framewise-cli has no export.
// The files are real (the game folder's guard, the configuration given back,
// the mark beside the run); the spreadsheet is a recording launcher and key
// sender, since what is typed into it is no file of the player's.
//
//   export_driver PROGRAM_FOLDER GAME_FOLDER
//
// Every message goes to standard error; the status is 0 when the export was
// done, 1 otherwise.
#include "core/folders.h"
#include "core/game_profile.h"
#include "driver_dialogs.h"
#include "flows/export.h"
#include "platform/files.h"
#include "support/fakes.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: export_driver PROGRAM_FOLDER GAME_FOLDER\n";
        return 2;
    }
    const char sep = platform::folderSeparator();
    core::GameFolders folders{core::codProfile()};
    folders.appFolder = std::string(argv[1]) + sep;
    folders.gameFolder = std::string(argv[2]) + sep;
    folders.gameDrive = folders.gameFolder.front();
    folders.mainFolder = folders.gameFolder + "MAIN" + sep;
    folders.demosFolder = folders.mainFolder + "demos" + sep;
    walk_driver::ToStandardError dialogs;
    testing_support::RecordingLauncher launcher;
    testing_support::RecordingKeySender keys;
    const auto panel = flows::exportResults(folders, dialogs, launcher, keys);
    return panel.outcome == core::Outcome::Done ? 0 : 1;
}

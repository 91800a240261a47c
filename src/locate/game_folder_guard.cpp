/*
 * Takes a per-folder guard so that two copies of the tool never work in the same game folder at
 * once. guardedFolder picks the folder, and holdGameFolder takes its guard and turns each of the
 * three guard states into a hold: kept, refused with a message, or told and allowed to go on.
 */
#include "locate/game_folder_guard.h"

#include <filesystem>
#include <system_error>

namespace locate {

std::string gameFolderBusyText(const std::string& folder, const core::GameProfile& game) {
    // The folder as it is spelled; only the words around it are the game's.
    return core::forGame(game, kGameFolderBusy) + ":\r\n" + folder +
           "\r\n\r\nNothing was changed. Wait until it has finished, then try again.";
}

const std::string& guardedFolder(const core::GameFolders& folders) {
    // A game that writes below the player's home folder is guarded at its write folder; any other
    // game is guarded at its install folder.
    return *folders.profile().homeFolder ? folders.mainFolder : folders.gameFolder;
}

GameFolderHold holdGameFolder(const core::GameFolders& folders, core::Dialogs& dialogs) {
    GameFolderHold hold;
    const std::string& folder = guardedFolder(folders);
    const core::GameProfile& game = folders.profile();
    std::error_code ec;
    // A missing folder gives a hold that is neither refused nor guarded, so the command goes on
    // and reports the missing folder in its own words.
    if (!std::filesystem::is_directory(core::fsPath(folder), ec)) return hold;
    auto taken = platform::acquireGameFolderGuard(folder);
    switch (taken.state) {
    case platform::SingleCopy::State::Held:
        hold.guard = std::move(taken.guard);
        break;
    case platform::SingleCopy::State::Elsewhere:
        core::tell(dialogs, gameFolderBusyText(folder, game));
        hold.refused = true;
        break;
    // The guard could not be checked: the user is warned, but refused stays false and guard stays
    // empty, so the work goes on unguarded.
    case platform::SingleCopy::State::Failed:
        core::tell(dialogs, core::forGame(game, "Framewise could not make sure that no other copy "
                                                "of it works in this CallOfDuty folder: ") +
                                taken.why + ".\r\nIt goes on; do not use another copy meanwhile.");
        break;
    }
    return hold;
}

} // namespace locate

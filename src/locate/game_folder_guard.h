#pragma once
// RUN, Generate Results and the export work in the folder the game writes in.
// Two copies of the tool installed in different folders each hold their own
// single-copy guard, so that folder has a guard of its own: while one copy works
// there, another is refused instead of compiling the same run a second time.
// A game that writes below the player's home folder (OpenArena) is guarded
// there, not in its install, which players share and never write in.
#include "core/dialogs.h"
#include "core/folders.h"
#include "platform/single_instance.h"

#include <memory>
#include <string>

namespace locate {

inline constexpr const char* kGameFolderBusy =
    "Another copy of Framewise is working in this CallOfDuty folder";

struct GameFolderHold {
    bool refused = false; // another copy works there; the user has been told
    std::unique_ptr<platform::SingleInstance> guard;
};

// The folder guarded: the install folder of a game that writes in its install,
// else the write folder (mainFolder).
const std::string& guardedFolder(const core::GameFolders& folders);

// Takes the guard of guardedFolder for as long as the result lives. A guard that
// cannot be taken is told and the work goes on; a folder that is not there is
// left to the command, which tells it in its own words. Messages name the
// chosen game.
GameFolderHold holdGameFolder(const core::GameFolders& folders, core::Dialogs& dialogs);

// The message when another copy holds the guard of folder, in the game's words.
std::string gameFolderBusyText(const std::string& folder, const core::GameProfile& game);

} // namespace locate

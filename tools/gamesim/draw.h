#pragma once
// Draw mode's window: a small OpenGL window whose every frame is shown with a
// buffer swap, so that a capture at the swap sees the stand-in as it sees a game.
#include "game.h"

#include <memory>
#include <string>

namespace gamesim {

// Nothing, with why in error, where no window can be opened (no display, no
// OpenGL, or a build without draw mode). With a log file named, the window
// writes there, as it closes, one line per frame shown: the time since the
// previous swap in microseconds, a blank, and the frame's play (0: none). What
// the stand-in really showed, beside what it was scripted to show.
std::unique_ptr<Presenter> openWindowPresenter(std::string& error, const std::string& logFile = {});

} // namespace gamesim

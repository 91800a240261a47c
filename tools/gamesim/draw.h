#pragma once
// Draw mode's window: a small OpenGL window whose every frame is shown with a
// buffer swap, so that a capture at the swap sees the stand-in as it sees a game.
#include "game.h"

#include <memory>
#include <string>

namespace gamesim {

// Nothing, with why in error, where no window can be opened (no display, no
// OpenGL, or a build without draw mode).
std::unique_ptr<Presenter> openWindowPresenter(std::string& error);

} // namespace gamesim

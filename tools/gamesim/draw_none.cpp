/*
 * Stands in when draw mode is not built: gives no presenter.
 */
#include "draw.h"

namespace gamesim {

std::unique_ptr<Presenter> openWindowPresenter(std::string& error, const std::string&) {
    error = "--draw is not built into this stand-in";
    return nullptr;
}

} // namespace gamesim

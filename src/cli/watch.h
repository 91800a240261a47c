#pragma once
// framewise-cli watch: the window's stand-in while the game plays (flows/watch.h).
#include "cli/cli.h"

#include <string>

namespace cli {

// Starts the game the window's orders in mainFolder name and stays until it
// quits, measuring the machine's load. Not for players: the window starts it.
int watch(const std::string& mainFolder, Services& services);

} // namespace cli

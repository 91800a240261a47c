// framewise-cli watch: the window's watcher of the game it starts (cli/watch.h);
// not listed, not for players.
#include "cli/commands.h"

#include "cli/watch.h"

namespace cli {

Subcommand addWatchCommand(CLI::App& app) {
    auto folder = std::make_shared<std::string>();
    auto* command = app.add_subcommand("watch", "");
    command->group("");
    command->add_option("MAIN_FOLDER", *folder)->required();
    return {command, [folder](Services& s, std::ostream&) { return watch(*folder, s); }};
}

} // namespace cli

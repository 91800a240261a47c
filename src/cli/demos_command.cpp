// framewise-cli demos: the game's demos, one a line, for the shell's completion
// of --demo; not listed.
#include "cli/commands.h"

#include "core/utf8.h"

namespace cli {

Subcommand addDemosCommand(CLI::App& app) {
    auto game = std::make_shared<GameOptions>();
    auto* command = app.add_subcommand("demos", "");
    command->group("");
    addGameOptions(command, *game);
    return {command, [game](Services& s, std::ostream& err) {
                Context ctx(s, err);
                int code = kOk;
                auto found = ctx.findGame(*game, code);
                if (!found) return code;
                for (const auto& demo : found->demos)
                    s.out << core::printableText(demo) << "\n";
                s.out.flush();
                return static_cast<int>(kOk);
            }};
}

} // namespace cli

// framewise-cli results: Generate Results for the run the window or run left
// behind, its report printed.
#include "cli/commands.h"

#include "flows/run_and_wait.h"

namespace cli {

Subcommand addResultsCommand(CLI::App& app) {
    auto game = std::make_shared<GameOptions>();
    auto* command = app.add_subcommand(
        "results", "Compile a run the window or run left behind, as Generate Results does, "
                   "and print the report.");
    addGameOptions(command, *game);
    command->footer(
        statusTable({kOk, kFailed, kBadOptions, kRefused, kGameCrashed, kDamaged, kNoResults}));
    return {command, [game](Services& s, std::ostream& err) {
                Context ctx(s, err);
                int code = kOk;
                // The game is found before the guard is claimed, so bad options are reported
                // without taking the single copy.
                auto found = ctx.findGame(*game, code);
                if (!found) return code;
                if (!ctx.claimSingleCopy(code)) return code;
                flows::CommandLineServices services;
                // The flow's notes and its report go through the Context, so they land on the
                // printable error stream and on standard output.
                services.note = [&](const std::string& text) { ctx.say(text); };
                services.show = [&](const results::ResultsOutcome& o) { ctx.showReport(o); };
                // exitCode maps the flow's outcome to the status listed in the footer.
                return static_cast<int>(exitCode(
                    flows::resultsFromCommandLine(*found->folders, ctx.dialogs(), services)));
            }};
}

} // namespace cli

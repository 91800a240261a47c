#pragma once
// What the subcommands share: each file of a subcommand declares its options
// on the program's parser and returns what runs once they are parsed; this
// header gives them the game options, the exit-status table and a command's
// dialogs and messages.
#include "cli/cli.h"
#include "cli/stream_dialogs.h"
#include "core/game_dialogs.h"
#include "flows/command_line_words.h"
#include "locate/locate.h"
#include "reports/load_rule.h"
#include "reports/report_reader.h"
#include "results/make_results.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Which game: where it is, which profile (empty: as the game shows), where it writes.
struct GameOptions {
    std::string path;
    std::string profile;
    std::string homePath;
};

// --game, --profile and --fs-homepath, for the commands that work on a game.
void addGameOptions(CLI::App* command, GameOptions& game);
// What --game takes, in every game's words (shortly: for a message).
std::string gameFolderWords(bool shortly);

// --busy-above of report and compare, checked as it is parsed; the limit it gave.
void addBusyAboveOption(CLI::App* command, std::string& given);
reports::BusyLimit busyLimitOf(const std::string& given);

// The lines of the exit-status table for these statuses, wrapped under their text.
std::string statusTable(const std::vector<ExitCode>& codes);

// One command's run once the options are parsed: its messages, its dialogs (the
// flows' texts in the command line's words, questions answered by the options),
// the game it found and the single-copy guard it holds until it ends.
class Context {
  public:
    // err: standard error as the command's texts reach it (printable text only).
    Context(Services& s, std::ostream& err,
            std::map<core::Question, StreamDialogs::Answer> answers = {});

    Services& services() { return s_; }
    std::ostream& out() { return s_.out; }
    void say(const std::string& text);
    // Says why the options cannot be used; the status to return.
    int bad(const std::string& text);

    // The game the options name, set up as the window's start-up does; nothing,
    // with the status in code, when it cannot be used.
    std::optional<locate::SetUp> findGame(const GameOptions& game, int& code);
    const core::GameProfile& game() const { return *profile_; }
    // As at the window's start: a second copy is refused, a guard that cannot be
    // taken is told and the work goes on.
    bool claimSingleCopy(int& code);

    // The dialogs the flows are given: the command line's words over the stream.
    flows::CommandLineDialogs& dialogs() { return words_; }
    // The same in the chosen game's names, for the start-up's texts.
    core::Dialogs& namedDialogs() {
        return named_ ? static_cast<core::Dialogs&>(*named_) : words_;
    }

    // Prints an archived report as Generate Results shows it, then what measured it.
    void showReport(const results::ResultsOutcome& outcome);

  private:
    Services& s_;
    std::ostream& err_;
    StreamDialogs stream_;
    flows::CommandLineDialogs words_;
    const core::GameProfile* profile_ = nullptr; // the game findGame found
    std::unique_ptr<core::GameNamedDialogs> named_;
    std::unique_ptr<platform::SingleInstance> guard_; // held until the command ends
};

// A subcommand: its parser, and what runs when it was the one given.
struct Subcommand {
    CLI::App* app = nullptr;
    std::function<int(Services&, std::ostream& err)> run;
};

// The reports' file named on the command line: a bare name is looked for in the
// archive when it is not here.
std::string reportPath(const std::string& file, const std::string& dataFolder);
// The frame times, what measured the report and the load, as report prints them
// after its table.
std::string measuredText(const reports::ReportTable& t, const std::string& path,
                         const reports::BusyLimit& busy);

// Each subcommand's file declares its options on app.
Subcommand addRunCommand(CLI::App& app);
Subcommand addResultsCommand(CLI::App& app);
Subcommand addReportCommand(CLI::App& app);
Subcommand addCompareCommand(CLI::App& app);
Subcommand addListCommand(CLI::App& app);
Subcommand addDemosCommand(CLI::App& app);
Subcommand addWatchCommand(CLI::App& app);

} // namespace cli

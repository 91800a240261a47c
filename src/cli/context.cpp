/*
 * Finds and sets up the game that a command works on, takes the single-copy guard, and prints
 * reports and messages for the subcommands. A Context wraps the error stream in a printable stream
 * with dialogs built on it, and it can pre-answer some questions. findGame picks a folder from the
 * options, the forced profile or the remembered folder. It then checks that folder, recognises the
 * game, settles the home path and runs the setup. It also records the profile and the named
 * dialogs that later calls use, so it comes first. reportPath and measuredText are free helpers
 * shared with the report command.
 */
#include "cli/commands.h"

#include "core/strings.h"
#include "core/utf8.h"
#include "locate/game_folder_guard.h"
#include "platform/files.h"
#include "reports/report_chart.h"
#include "reports/report_formats.h"
#include "results/archive_list.h"
#include "results/frame_times.h"
#include "results/system_record.h"

#include <filesystem>
#include <system_error>

namespace cli {

// The lambda runs while words_ is built: it moves the answers into stream_ first, then hands
// words_ what stream_.answered() gives. This needs stream_ constructed before words_, which
// depends on the order the members are declared in.
Context::Context(Services& s, std::ostream& err,
                 std::map<core::Question, StreamDialogs::Answer> answers)
    : s_(s), err_(err), stream_(err), words_(stream_, [&] {
          stream_.answers = std::move(answers);
          return stream_.answered();
      }()) {}

// Each message is flushed at once, so it shows before anything the command does next.
void Context::say(const std::string& text) {
    err_ << text << "\n";
    err_.flush();
}

// Returns kBadOptions so that a caller can write return ctx.bad(...) in one step.
int Context::bad(const std::string& text) {
    say(text);
    return kBadOptions;
}

// Sources are tried in order: --game, then a forced profile installed for every user, then the
// folder known from the app folder or the registry. On any failure, code holds the exit status and
// nothing is returned.
std::optional<locate::SetUp> Context::findGame(const GameOptions& game, int& code) {
    const core::GameProfile* forced = nullptr;
    // forced stays null when no profile is named; the key is matched in lower case.
    if (!game.profile.empty()) forced = core::profileByKey(core::lower(game.profile));
    std::string folder;
    bool windowsGame = false; // the game the window remembers
    if (!game.path.empty()) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(core::fsPath(game.path), ec);
        // If the absolute path cannot be formed, the path is kept as it was given.
        folder = ec ? game.path : absolute.string();
    } else if (forced && forced->installedForEveryUser) {
        // A game installed for every user is found where its program is.
        auto onPath = platform::programFolderOnPath(forced->program);
        // The program name is joined to the folder by plain concatenation, with no separator
        // added; the system folder is used only when the program is not found on the search path.
        folder = onPath.value_or(forced->systemProgramFolder) + forced->program;
    } else if (auto known = locate::knownGameFolder(s_.appFolder, s_.registry)) {
        folder = known->gameFolder;
        // Only a folder remembered by the window, not one read from the registry, marks the game
        // as the window's.
        windowsGame = !known->fromRegistry;
        if (known->fromRegistry) say("Using the game folder from the registry: " + folder);
    } else {
        code = bad("No game folder is known: give --game DIR (" + gameFolderWords(true) +
                   "), or choose the game once in the window.");
        return std::nullopt;
    }
    std::error_code ec;
    // With the error_code form, a check that fails counts as a folder that does not exist.
    if (!std::filesystem::exists(core::fsPath(folder), ec)) {
        code = bad("The game folder \"" + folder + "\" does not exist.");
        return std::nullopt;
    }
    auto choice = locate::recogniseGame(folder, forced);
    if (!game.homePath.empty()) {
        if (!*choice.game->homePathOption) {
            code = bad(std::string("--fs-homepath: ") + choice.game->gameName +
                       " writes in its own folder and takes no home folder.");
            return std::nullopt;
        }
        // The same rule as the window's: the game's command line is split at blanks.
        auto absolute = std::filesystem::absolute(core::fsPath(game.homePath), ec).string();
        // A path that cannot be made absolute is refused the same way as one that homePathProblem
        // objects to.
        if (ec || !locate::homePathProblem(absolute).empty()) {
            code = bad("--fs-homepath: \"" + game.homePath +
                       "\" cannot be handed to the game: give a folder whose path holds no "
                       "blanks, quotes, semicolons or control characters.");
            return std::nullopt;
        }
        choice.homePath = absolute;
    } else if (windowsGame && *choice.game->homePathOption) {
        // The window's game writes where the window has it write.
        choice.homePath = locate::rememberedHomePath(s_.appFolder);
    }
    profile_ = choice.game;
    // Named dialogs exist only for profiles that have names; the setup below and later commands
    // get them through namedDialogs().
    if (!profile_->names.empty())
        named_ = std::make_unique<core::GameNamedDialogs>(words_, *profile_);
    auto setUp = locate::setUpGame(s_.appFolder, choice, namedDialogs());
    // The setup's data folder is replaced by the one from the services.
    if (setUp.folders) setUp.folders->dataFolder = s_.dataFolder;
    if (setUp.status != locate::SetUp::Status::Ready) {
        // NoPakFiles maps to kRefused and prints nothing here; any other status that is not Ready
        // maps to kBadOptions with the message below.
        code = setUp.status == locate::SetUp::Status::NoPakFiles ? kRefused : kBadOptions;
        if (code == kBadOptions) say("The game folder \"" + folder + "\" cannot be used.");
        return std::nullopt;
    }
    return setUp;
}

namespace {

// Which copy holds the guard and what to do; nothing was changed.
std::string whoHoldsText(const platform::SingleCopy& copy) {
    // A process number shows only when it is positive. For example, holder "cli" with process 4242
    // gives "Another framewise-cli (process 4242) is still working...".
    const std::string process =
        copy.holderProcess > 0 ? " (process " + std::to_string(copy.holderProcess) + ")" : "";
    if (copy.holder == "window")
        return "The Framewise window" + process +
               " is open. Close it, then run this command again; nothing was changed.";
    if (copy.holder == "cli")
        return "Another framewise-cli" + process +
               " is still working. Wait for it to end, then run this command again; nothing "
               "was changed.";
    return "Another copy of Framewise is running: the window, or a framewise-cli still "
           "working. Close the window or wait for the command to end, then run this command "
           "again; nothing was changed.";
}

} // namespace

// Without a claim function, the command goes ahead unguarded. A guard held elsewhere refuses with
// kRefused. A failed claim only warns and goes ahead.
bool Context::claimSingleCopy(int& code) {
    if (!s_.claimSingleCopy) return true;
    auto copy = s_.claimSingleCopy();
    switch (copy.state) {
    case platform::SingleCopy::State::Held:
        // The guard is kept in the Context, so it is held for as long as the Context lives.
        guard_ = std::move(copy.guard);
        return true;
    case platform::SingleCopy::State::Elsewhere:
        core::tell(words_, locate::kAlreadyRunning);
        say(whoHoldsText(copy));
        code = kRefused;
        return false;
    case platform::SingleCopy::State::Failed:
        core::tell(words_, locate::noSingleCopyGuardText(copy.why));
        return true;
    }
    return true;
}

void Context::showReport(const results::ResultsOutcome& shown) {
    // An outcome with no results text prints nothing at all, not even the measured block.
    if (!shown.resultsText) return;
    // The comment and demo come from files a hand may have edited: printed, never obeyed.
    std::string text = core::printableText(plainLines(*shown.resultsText));
    // Only one leading line end is dropped.
    if (!text.empty() && text.front() == '\n') text.erase(0, 1); // the preview's first line end
    s_.out << text;
    if (!text.empty() && text.back() != '\n') s_.out << '\n';
    // What was measured beside the averages, as report prints it: read back
    // from the archive, so it is what report will say of it.
    if (shown.resultsloc) {
        // The measured block appears only when the archived report reads back as a table, and it
        // uses the default busy limit.
        if (auto reading = reports::readReport(*shown.resultsloc); reading.table)
            s_.out << measuredText(*reading.table, *shown.resultsloc, {});
    }
    s_.out.flush();
}

// A plain name that does not exist here is looked up in the results archive of dataFolder. For
// example, "a.txt" missing in the current folder but present in the archive gives the archive
// path. Anything else is returned unchanged.
std::string reportPath(const std::string& file, const std::string& dataFolder) {
    std::error_code ec;
    if (!std::filesystem::exists(core::fsPath(file), ec) && core::isPlainName(file)) {
        const std::string archived = results::resultsFolder(dataFolder) + file;
        if (std::filesystem::exists(core::fsPath(archived), ec)) return archived;
    }
    return file;
}

std::string measuredText(const reports::ReportTable& t, const std::string& path,
                         const reports::BusyLimit& busy) {
    const auto frames = results::readFrameTimes(path);
    const auto system = results::readSystemRecord(path);
    // Load is worked out only when a system record was read; otherwise the LOAD line says that
    // load was not measured.
    const auto load = system ? results::machineLoad(*system) : std::nullopt;
    // The text read from files passes through printableText; the load text is formatted by the
    // tool itself and is added as it is.
    return "\n" + core::printableText(reports::frameTimesText(t, frames)) +
           "\nMEASURED ON: " + core::printableText(reports::systemSummary(system)) + "\nLOAD: " +
           (load ? reports::loadText(*load, busy) : std::string(results::kLoadNotMeasured)) + "\n";
}

} // namespace cli

#include "flows/run_and_wait.h"

#include "bench/load_record.h"
#include "core/strings.h"
#include "flows/generate_results.h"
#include "flows/run.h"
#include "results/archive_list.h"

namespace flows {

namespace {

constexpr const char* kResultsCommand = "framewise-cli results";

// The dialogs RUN is given from the command line: the comment box is answered
// with this start's comment.
class RunAnswers : public core::Dialogs {
  public:
    RunAnswers(core::Dialogs& inner, std::optional<std::string> comment)
        : inner_(inner), comment_(std::move(comment)) {}

    core::Answer message(const core::Message& m) override { return inner_.message(m); }
    std::string inputBox(const std::string&, const std::string&,
                         const std::string& defaultText) override {
        return comment_.value_or(defaultText);
    }
    std::string openFile(core::FileDialog which, const std::string& filter) override {
        return inner_.openFile(which, filter);
    }

  private:
    core::Dialogs& inner_;
    std::optional<std::string> comment_;
};

// Starts the game through the services and keeps it, so that RUN's flow starts
// it exactly as the window does and the command can wait for it.
class KeepingLauncher : public platform::Launcher {
  public:
    KeepingLauncher(const CommandLineServices& s, bool watch) : s_(s), watch_(watch) {}
    platform::LaunchResult startGame(const std::string& workingFolder,
                                     const std::string& commandLine) override {
        auto started = s_.startGame(workingFolder, commandLine);
        game = std::move(started.program);
        // From the game's first moment, so that the whole of its play is measured.
        if (watch_ && game && s_.watchLoad) load = s_.watchLoad(started.result.processId);
        return started.result;
    }
    platform::LaunchResult openTextFile(const std::string&) override {
        return {false, "Not available from the command line."};
    }
    platform::LaunchResult startProgram(const std::string&,
                                        const std::vector<std::string>&) override {
        return {false, "Not available from the command line."};
    }
    std::unique_ptr<platform::RunningProgram> game;
    std::unique_ptr<platform::LoadWatch> load;

  private:
    const CommandLineServices& s_;
    bool watch_; // measure how busy the machine is while the game plays
};

// What the machine did besides the game, beside the run's files for the system
// record. Without it the run is whole and its report says the load was not measured.
void recordLoad(KeepingLauncher& launcher, const std::string& mainFolder,
                const CommandLineServices& s) {
    const auto figures = launcher.load ? launcher.load->finish() : std::nullopt;
    std::string why = "the system did not tell its processor times";
    if (figures && bench::writeLoadRecord(mainFolder, *figures, why)) return;
    s.note("How busy the machine was could not be recorded (" + why +
           "); the report is compiled all the same and says that its load was not measured.");
}

// What Generate Results did; when no run waited, how to start one.
core::Outcome compiled(const results::ResultsOutcome& outcome, const core::GameFolders& folders,
                       const CommandLineServices& s) {
    if (outcome.outcome == core::Outcome::NothingToCompile)
        s.note("No benchmark waits to be compiled in " + folders.mainFolder +
               ". Start one with: framewise-cli run --yes --wait");
    return outcome.outcome;
}

// One start of the game with this comment.
CommandLineRunResult playOnce(const core::GameFolders& folders, const CommandLineRun& request,
                              const std::optional<std::string>& comment,
                              CommandLineDialogs& dialogs, const CommandLineServices& s) {
    CommandLineRunResult out;
    dialogs.compilesItself(request.wait);
    RunAnswers answers(dialogs, comment);
    KeepingLauncher launcher(s, request.wait);
    // The game folder's guard stays held through the wait and the compilation.
    const auto ran = run(folders, request.choices, request.custom, answers, launcher, *s.clock);
    if (!ran.gameStarted) {
        if (dialogs.leftOpen()) {
            s.note("Not answered: give --yes to answer Yes and go on. Nothing was backed up and "
                   "the game was not started.");
            out.outcome = core::Outcome::Refused;
            return out;
        }
        out.outcome = core::worse(ran.outcome, ran.earlier);
        return out;
    }
    if (!ran.keptBackup.empty())
        s.note("The config's backup from before differed from the config, so it was kept as " +
               ran.keptBackup + " before this benchmark's backup was made.");
    if (!request.wait) {
        s.note(std::string("The game was started. Once it has quit, compile the results with: ") +
               kResultsCommand);
        return out;
    }
    if (!launcher.game) {
        s.note(std::string("The game was started, but it cannot be watched from here. Once it "
                           "has quit, compile the results with: ") +
               kResultsCommand);
        return out;
    }
    out.waitEnd = s.wait(*launcher.game, folders);
    if (out.waitEnd != WaitEnd::GameEnded) return out;
    recordLoad(launcher, folders.mainFolder, s);
    // What became of an earlier run was told on the way, and counts as well.
    const auto compiledNow =
        generateResults(ran.hold, folders, dialogs, [&](const results::ResultsOutcome& o) {
            if (s.show) s.show(o);
            if (o.resultsText && o.resultsloc) out.reports.push_back(*o.resultsloc);
        });
    out.outcome = core::worse(ran.earlier, compiled(compiledNow, folders, s));
    return out;
}

bool stopped(const CommandLineRunResult& r) {
    return r.outcome != core::Outcome::Done || r.waitEnd == WaitEnd::Interrupted ||
           r.waitEnd == WaitEnd::GaveUp;
}

} // namespace

CommandLineRunResult runFromCommandLine(const core::GameFolders& folders,
                                        const CommandLineRun& request,
                                        CommandLineDialogs& dialogs,
                                        const CommandLineServices& s) {
    if (request.sessions <= 1) return playOnce(folders, request, request.comment, dialogs, s);
    // Each session is a start of its own, compiled before the next: what differs
    // between them is the machine's noise, which compare then shows. The
    // configuration warning is the same each time: said in full once.
    dialogs.sayRepeatedQuestionsOnce(true);
    CommandLineRunResult all;
    for (int session = 1; session <= request.sessions; ++session) {
        const std::string which =
            "session " + std::to_string(session) + " of " + std::to_string(request.sessions);
        s.note("Framewise: " + which + ".");
        auto one = playOnce(folders, request,
                            (request.comment ? *request.comment + ", " : std::string()) + which,
                            dialogs, s);
        all.reports.insert(all.reports.end(), one.reports.begin(), one.reports.end());
        if (stopped(one)) {
            s.note("Stopped at " + which +
                   "; the reports of the sessions before it stay archived.");
            one.reports = std::move(all.reports);
            return one;
        }
    }
    if (all.reports.size() < 2) {
        s.note("Compare the sessions' reports to see how much this machine varies: "
               "framewise-cli compare with their names from framewise-cli list.");
        return all;
    }
    // By name when archived, as list gives them; a report kept elsewhere by its path.
    const std::string archive = results::resultsFolder(s.resultsHome);
    std::string names;
    for (const auto& path : all.reports) {
        const bool archived =
            path.rfind(archive, 0) == 0 && core::isPlainName(path.substr(archive.size()));
        const std::string name = archived ? path.substr(archive.size()) : path;
        names += " " + (name.find(' ') == std::string::npos ? name : "\"" + name + "\"");
    }
    s.note("The sessions' reports:" + names +
           ".\nCompare them to see how much this machine varies:\n  framewise-cli compare" +
           names);
    return all;
}

core::Outcome resultsFromCommandLine(const core::GameFolders& folders,
                                     CommandLineDialogs& dialogs,
                                     const CommandLineServices& s) {
    // Generate Results takes the game folder's guard itself.
    return compiled(generateResults(folders, dialogs, s.show), folders, s);
}

} // namespace flows

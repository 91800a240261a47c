#include "results/make_results.h"

#include "bench/config_backup.h"
#include "bench/levels.h"
#include "bench/run_record.h"
#include "core/folders.h"
#include "core/textfile.h"
#include "platform/files.h"
#include "results/archive_list.h"
#include "results/frame_times.h"
#include "results/messages.h"
#include "results/report.h"
#include "results/restore.h"
#include "results/system_record.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace results {

namespace {

constexpr const char* kParagraph = "\r\n\r\n";
constexpr const char* kFileLabel = "      FILE:  ";
// The archive's folder for a run no report can be made of, numbered from 1.
constexpr const char* kSetAsidePrefix = "FRWb_damaged_run_";

// The main folder's working copy is a new file: a link planted under the coming
// name is an error and is never written through.
bool writeWorkingCopy(const std::string& path, const std::string& text) {
    core::LineWriter w;
    if (!w.open(core::fsPath(path), core::Creation::Fresh)) return false;
    w.write(text);
    return w.close();
}

// The report as it reads under its n-th name: its FILE line names the file.
std::string renamedReport(const std::string& text, const std::string& name,
                          const std::string& numbered) {
    if (numbered == name) return text;
    const std::string line = kFileLabel + name + "\r\n";
    std::string out = text;
    if (auto at = out.find(line); at != std::string::npos)
        out.replace(at, line.size(), kFileLabel + numbered + "\r\n");
    return out;
}

bool companionPresent(const std::string& folder, const std::string& reportName) {
    for (const auto& name : bench::reportCompanions(reportName)) {
        std::error_code ec;
        if (std::filesystem::exists(
                std::filesystem::symlink_status(core::fsPath(folder + name), ec)))
            return true;
    }
    return false;
}

struct Saved {
    std::string path; // where the report is now; empty when it could not be saved
    std::string why;
};

// Puts the report into folder under prefix + its name, or under the next
// numbered name when another report has it: no report is ever replaced. A run
// compiled again after an interruption finds its own report there and adds none.
Saved saveReport(const std::string& folder, const std::string& prefix, const std::string& name,
                 const std::string& text) {
    namespace fs = std::filesystem;
    for (int n = 1;; ++n) {
        const std::string numbered = bench::numberedReportName(name, n);
        const std::string body = renamedReport(text, name, numbered);
        const std::string path = folder + prefix + numbered;
        std::error_code ec;
        const auto there = fs::symlink_status(core::fsPath(path), ec);
        if (fs::is_symlink(there)) return {{}, "a link stands under that name"};
        if (fs::exists(there)) {
            if (!fs::is_regular_file(there)) return {{}, "something else stands under that name"};
            if (core::readAll(core::fsPath(path)) == body) return {path, {}};
            continue;
        }
        // A record or dumps left under the name by a report deleted since would
        // be taken for this one's.
        if (companionPresent(folder, numbered)) continue;
        std::string why;
        switch (core::writeNewFile(core::fsPath(path), body, &why)) {
        case core::Placed::Written:
            return {path, {}};
        case core::Placed::Taken:
            continue;
        case core::Placed::Failed:
            return {{}, why};
        }
    }
}

// Collects what a flow tells, to be told later in one message.
class CollectingDialogs : public core::Dialogs {
  public:
    explicit CollectingDialogs(core::Dialogs& outer) : outer_(outer) {}
    core::Answer message(const core::Message& m) override {
        if (m.buttons != core::Buttons::Ok) return outer_.message(m);
        told.push_back(m.text);
        return core::Answer::Ok;
    }
    std::string inputBox(const std::string& p, const std::string& t,
                         const std::string& d) override {
        return outer_.inputBox(p, t, d);
    }
    std::string openFile(core::FileDialog w, const std::string& f) override {
        return outer_.openFile(w, f);
    }
    std::string joined() const {
        std::string text;
        for (const auto& t : told)
            text += kParagraph + t;
        return text;
    }
    std::vector<std::string> told;

  private:
    core::Dialogs& outer_;
};

std::string notRestoredText(const bench::RestoreResult& restore, const std::string& mainFolder,
                            const core::GameProfile& game) {
    return std::string(kNotRestored) + ": " + restore.why + ". " + game.configFile +
           " was left as it is. " + bench::whereYourConfigIs(mainFolder, game);
}

// The report saved in the results folder. When the folder cannot take it, the
// report is kept nowhere else: a report outside the archive is one that list,
// compare and the chart never see, with its records written nowhere. The run
// then stays waiting whole for another try instead.
struct Archiving {
    Saved saved;
    bool archived = false;
    std::string trouble; // told when the results folder could not take it
};

Archiving archive(const core::GameFolders& folders, const CompiledReport& report) {
    Archiving out;
    const std::string folder = resultsFolder(folders.resultsHome());
    std::error_code ec;
    std::filesystem::create_directories(core::fsPath(folder), ec);
    out.saved = saveReport(folder, "", report.name, report.text);
    if (!out.saved.path.empty()) {
        out.archived = true;
        return out;
    }
    out.trouble = kReportNotArchived + report.name + " could not be saved in the results folder " +
                  folder + " (" + out.saved.why + ").";
    return out;
}

// After a restore, the record must go; a record that stays is marked as given
// back, so no later press copies config_mp.bak over the player's changes.
std::vector<std::string> cleanUp(const std::string& mainFolder,
                                 const bench::RestoreResult& restore) {
    auto notRemoved = removeToolFiles(mainFolder);
    if (restore.state != bench::RestoreState::NotNeeded &&
        platform::exactNamePresent(mainFolder, bench::kRunRecordFile))
        bench::markGivenBack(mainFolder, restore.state == bench::RestoreState::Missing);
    return notRemoved;
}

// Takes out of names those that stand in mainFolder as links: a link is no file
// the game wrote, and copying it would copy whatever it points at. Gives them.
std::vector<std::string> takeOutLinks(const std::string& mainFolder,
                                      std::vector<std::string>& names) {
    std::vector<std::string> links;
    std::erase_if(names, [&](const std::string& name) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(
                std::filesystem::symlink_status(core::fsPath(mainFolder + name), ec)))
            return false;
        links.push_back(name);
        return true;
    });
    return links;
}

std::string linksText(const std::vector<std::string>& links) {
    if (links.empty()) return {};
    std::string names;
    for (const auto& l : links)
        names += (names.empty() ? "" : ", ") + l;
    return (links.size() == 1 ? names + " is a link" : names + " are links") +
           ", not a file the game wrote, so it was not followed or copied.";
}

// Copies files of mainFolder into folder, which is made when missing, each whole
// and on the disk; a copy already there from an interrupted try counts. The
// originals stay for the clean-up to remove. Empty when all are there, else why not.
std::string copyAside(const std::string& mainFolder, const std::vector<std::string>& names,
                      const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool made = fs::create_directories(core::fsPath(folder), ec);
    if (ec) return "the folder " + folder + " could not be made (" + ec.message() + ")";
    // A try that fails takes back what it copied, so no partial copy is ever
    // taken for the run.
    std::vector<fs::path> copied;
    auto fail = [&](std::string why) {
        std::error_code ignored;
        for (const auto& p : copied)
            fs::remove(p, ignored);
        if (made) fs::remove(core::fsPath(folder), ignored);
        return why;
    };
    // Copied piece by piece: a dump too large to be read for the report (a
    // console left writing) is kept all the same.
    for (const auto& name : names) {
        std::string why;
        const auto source = core::fsPath(mainFolder + name);
        const auto target = core::fsPath(folder + name);
        switch (core::copyNewFile(source, target, &why)) {
        case core::Placed::Written:
            copied.push_back(target);
            break;
        case core::Placed::Taken:
            if (!core::sameBytes(source, target))
                return fail("another file stands under the name " + folder + name);
            break;
        case core::Placed::Failed:
            return fail(name + " could not be copied to " + folder + " (" + why + ")");
        }
    }
    return {};
}

// The console dumps that stand in the main folder and not in the report: left
// out as damaged, past what a report holds, after a stop, or not in the dump
// list at all. A dump is known by its level's suffix, before the game's own
// extension.
std::vector<std::string> unreportedDumps(const std::string& mainFolder,
                                         const core::GameProfile& game, const DumpNotes& notes,
                                         const std::vector<std::string>& heldLogs) {
    const std::string extension = game.dumpExtension;
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::vector<std::string> out;
    for (const auto& file : platform::listFiles(mainFolder)) {
        if (file.rfind(bench::kToolFilePrefix, 0) != 0 || !endsWith(file, extension)) continue;
        const std::string name = file.substr(0, file.size() - extension.size());
        if (!bench::isLevelDumpName(name) || std::find(notes.reported.begin(), notes.reported.end(), name) !=
                         notes.reported.end())
            continue;
        out.push_back(file);
    }
    // A frame-time log the report's record does not hold is as much a measurement.
    for (auto& log : frameLogFiles(mainFolder))
        if (std::find(heldLogs.begin(), heldLogs.end(), log) == heldLogs.end())
            out.push_back(std::move(log));
    std::sort(out.begin(), out.end());
    return out;
}

// The frame times of the report's runs, read from their logs into a record
// beside the report. The logs it holds may go with the run's other files; the
// others are kept with the dumps no report holds. A record that cannot be
// written is said, and then no log counts as held.
struct FrameTimesKept {
    std::vector<std::string> held;
    std::string told;
    // The runs of the report without frame times and why, said with the closing
    // message: their averages stand in the report all the same.
    std::string missing;
};

std::string missingFrameTimes(const FrameTimesRecord& record) {
    std::string runs;
    for (const auto& s : record.settings)
        for (const auto& r : s.runs)
            if (!r.figures)
                runs += (runs.empty() ? "" : "; ") + s.level + " " + s.width + "x" + s.height +
                        " run " + std::to_string(r.run) + " (" + r.missing + ")";
    if (runs.empty()) return {};
    return "These runs have no frame times; their averages are in the report all the same: " +
           runs + ".";
}

FrameTimesKept recordFrameTimes(const std::string& mainFolder, const core::GameProfile& game,
                                const DumpNotes& notes, const std::string& reportPath) {
    if (!*game.frameLogCvar) return {};
    auto gathered =
        gatherFrameTimes(mainFolder, notes, core::fsPath(reportPath).filename().string());
    if (gathered.record.settings.empty()) return {};
    std::string why;
    if (writeFrameTimes(frameTimesPath(reportPath), gathered.record, why))
        return {std::move(gathered.held), {}, missingFrameTimes(gathered.record)};
    return {{},
            "The frame times of the report could not be recorded beside it (" + why +
                "); their logs are kept with the console dumps no report holds.",
            {}};
}

// The dumps no report holds go into the archive beside the report, in a folder
// named after it. Told in one sentence; fault says why they could not be.
struct Unreported {
    std::vector<std::string> files;
    std::string told;
    bool failed = false;
};

Unreported keepUnreported(const std::string& mainFolder, const core::GameProfile& game,
                          const DumpNotes& notes, const std::string& reportPath,
                          const std::vector<std::string>& heldLogs = {}) {
    Unreported out;
    out.files = unreportedDumps(mainFolder, game, notes, heldLogs);
    const std::string links = linksText(takeOutLinks(mainFolder, out.files));
    if (out.files.empty()) {
        out.told = links;
        return out;
    }
    const auto report = core::fsPath(reportPath);
    const std::string folder = report.parent_path().string() + platform::folderSeparator() +
                               bench::reportCompanions(report.filename().string())[1] +
                               platform::folderSeparator();
    std::string names;
    bool logs = false;
    for (const auto& f : out.files) {
        names += (names.empty() ? "" : ", ") + f;
        logs = logs || f.ends_with(".log");
    }
    const std::string what =
        logs ? "The console dumps and frame-time logs that are in no report (" + names
             : "The console dumps that are in no report (" + names;
    const std::string andLinks = links.empty() ? "" : std::string(kParagraph) + links;
    if (auto why = copyAside(mainFolder, out.files, folder); !why.empty()) {
        out.failed = true;
        out.told = what + ") could not be moved beside it: " + why + "." + andLinks;
        return out;
    }
    out.told = what + ") were moved to " + folder + ", so nothing measured is lost." + andLinks;
    return out;
}

// A run no report can be made of (its record or dump list is damaged) is set
// aside whole in the archive, so that a new RUN is never blocked by it and
// nothing it measured is lost. Gives the folder, or why it could not be done.
struct SetAside {
    std::string folder;
    std::string why;
    std::string links; // the links that were left as they are, said in a sentence
};

// withConfig: the game's config as it stands goes with the run's files, for a run
// whose record is gone and whose backup is about to be given back over it.
SetAside setRunAside(const core::GameFolders& folders, bool withConfig = false) {
    SetAside out;
    const std::string archive = resultsFolder(folders.resultsHome());
    std::vector<std::string> names;
    for (auto& name : platform::listFiles(folders.mainFolder))
        if (name.rfind(bench::kToolFilePrefix, 0) == 0) names.push_back(std::move(name));
    if (withConfig && platform::exactNamePresent(folders.mainFolder, folders.profile().configFile))
        names.push_back(folders.profile().configFile);
    out.links = linksText(takeOutLinks(folders.mainFolder, names));
    for (int n = 1;; ++n) {
        const std::string folder = archive + kSetAsidePrefix + std::to_string(n) +
                                   platform::folderSeparator();
        std::error_code ec;
        // A folder of an earlier try, cut off, holds some of this run's files and
        // nothing else; another run's folder holds a file this one lacks or has
        // other bytes under one of its names (a stand-in's dumps can match).
        if (std::filesystem::exists(core::fsPath(folder), ec)) {
            bool same = true;
            for (const auto& name : platform::listFiles(folder)) {
                same = same && std::find(names.begin(), names.end(), name) != names.end() &&
                       core::sameBytes(core::fsPath(folder + name),
                                       core::fsPath(folders.mainFolder + name));
                if (!same) break;
            }
            if (!same) continue;
        }
        out.why = copyAside(folders.mainFolder, names, folder);
        if (out.why.empty()) out.folder = folder;
        return out;
    }
}

// cannotCompile: why no report can be made; empty when one was made and could
// not be saved, which the player has been told.
std::string setAsideText(const std::string& cannotCompile, const SetAside& aside) {
    const std::string lead = cannotCompile.empty()
                                 ? std::string("No report of the benchmark could be saved")
                                 : cannotCompile + kParagraph +
                                       "No report could be made of the benchmark";
    const std::string links = aside.links.empty() ? "" : std::string(kParagraph) + aside.links;
    if (aside.folder.empty())
        return lead + ", and its files could not be set aside in the results folder (" +
               aside.why + ")." + links;
    return lead + ", so its files were set aside whole in " + aside.folder +
           " and removed from the game's folder." + links;
}

// What measured the report, beside it. The report stands without it, as an
// older one does, so a record that cannot be written is said and left out.
std::string recordSystem(const std::string& mainFolder, const core::GameProfile& game,
                         const std::string& reportPath) {
    // Compiled again after an interruption, the report has its record already.
    if (readSystemRecord(reportPath)) return {};
    std::string whyNot;
    const auto name = core::fsPath(reportPath).filename().string();
    if (writeSystemRecord(systemRecordPath(reportPath), gatherSystemRecord(mainFolder, game, name),
                          whyNot))
        return {};
    return "What measured the report could not be recorded beside it (" + whyNot + ").";
}

// The one step Generate Results and RUN take after a compilation: the report
// archived with what measured it, its frame times and the dumps it cannot hold
// beside it; or the run set aside whole when no report can be made of it; or,
// when the archive cannot take the report, the run left waiting whole
// (Generate Results, which can be pressed again) or set aside whole (RUN, which
// must clear the folder). How each tells the player is the caller's.
enum class IfNotArchived { StayWaiting, SetAside };

struct Saving {
    enum class Kept { Archived, SetAside, Waiting } kept = Kept::Waiting;
    std::string path;     // the archived report, or the folder the run was set aside in
    std::string trouble;  // why the archive could not take the report
    std::string setAside; // the sentence on setting the run aside, or failing to
    std::vector<std::string> notes; // said on the way, in order
    std::string beforeClosing;      // said with the end: runs without frame times, dumps moved
    bool unreportedFailed = false;  // dumps no report holds could not be moved beside it
    core::Outcome outcome = core::Outcome::Done;
};

Saving saveCompiled(const core::GameFolders& folders, const CompiledReport& report,
                    IfNotArchived ifNotArchived) {
    const std::string& mainFolder = folders.mainFolder;
    const core::GameProfile& game = folders.profile();
    Saving out;
    out.outcome = report.outcome;
    auto setAside = [&](const std::string& cannotCompile) {
        const SetAside aside = setRunAside(folders);
        if (!aside.folder.empty()) {
            out.kept = Saving::Kept::SetAside;
            out.path = aside.folder;
        }
        out.setAside = setAsideText(cannotCompile, aside);
    };
    if (!report.cannotCompile.empty()) {
        setAside(report.cannotCompile);
        return out;
    }
    writeWorkingCopy(mainFolder + report.name, report.text);
    const Archiving saved = archive(folders, report);
    if (!saved.archived) {
        out.trouble = saved.trouble;
        core::raise(out.outcome, core::Outcome::Failed);
        if (ifNotArchived == IfNotArchived::SetAside) {
            setAside({});
            // Not set aside either: the run stays, and only the trouble is said.
            if (out.kept != Saving::Kept::SetAside) out.setAside.clear();
        }
        return out;
    }
    out.kept = Saving::Kept::Archived;
    out.path = saved.saved.path;
    if (auto why = recordSystem(mainFolder, game, out.path); !why.empty())
        out.notes.push_back(why);
    const FrameTimesKept frames = recordFrameTimes(mainFolder, game, report.dumps, out.path);
    if (!frames.told.empty()) out.notes.push_back(frames.told);
    const Unreported unreported =
        keepUnreported(mainFolder, game, report.dumps, out.path, frames.held);
    out.beforeClosing = frames.missing;
    if (!unreported.told.empty())
        out.beforeClosing += (out.beforeClosing.empty() ? "" : kParagraph) + unreported.told;
    if (unreported.failed) {
        out.unreportedFailed = true;
        core::raise(out.outcome, core::Outcome::Failed);
    }
    return out;
}

// A run of ours whose record was deleted (bench::orphanedRun): no report can be
// made of it, so what it measured is set aside whole in the archive with the
// config as the game left it, the player's config is given back, and the run's
// files are removed. forRun: RUN is about to go on, so it stops, with nothing
// changed, when the run cannot be set aside or the config not given back.
struct OrphanSettled {
    std::string text;
    core::Outcome outcome = core::Outcome::NothingToCompile;
    bool goOn = true;
};

OrphanSettled settleOrphanedRun(const core::GameFolders& folders, bool forRun) {
    const std::string& mainFolder = folders.mainFolder;
    const core::GameProfile& game = folders.profile();
    OrphanSettled out;
    out.text = std::string(kRecordMissing);
    const bool measured = !bench::measuredFiles(mainFolder).empty();
    if (measured) {
        const SetAside aside = setRunAside(folders, true);
        out.outcome = core::Outcome::Damaged;
        if (aside.folder.empty()) {
            out.text += std::string(kParagraph) + "They could not be set aside in the results "
                        "folder (" + aside.why + "), so they were left in the game's folder." +
                        (aside.links.empty() ? "" : kParagraph + aside.links);
            if (forRun) {
                out.goOn = false;
                out.text += std::string(kParagraph) + kRunStopped;
                return out;
            }
            // Given back all the same, and marked so while the files stay.
            const auto restore = bench::giveConfigBack(mainFolder, true, game);
            out.text += kParagraph + closingMessage(restore, {}, false, mainFolder, game,
                                                    kOrphanKept);
            out.outcome = core::Outcome::Failed;
            return out;
        }
        out.text += std::string(kParagraph) + "They were set aside whole, with " +
                    game.configFile + " as the benchmark left it, in " + aside.folder + "." +
                    (aside.links.empty() ? "" : kParagraph + aside.links);
    } else {
        out.text += std::string(kParagraph) + "It had measured nothing.";
    }
    const auto restore = bench::giveConfigBack(mainFolder, false, game);
    if (restore.state == bench::RestoreState::Failed) {
        out.text += kParagraph + closingMessage(restore, {}, true, mainFolder, game);
        if (forRun) out.text += std::string(kParagraph) + kRunStopped;
        out.goOn = false;
        out.outcome = core::Outcome::Failed;
        return out;
    }
    const auto notRemoved = removeToolFiles(mainFolder);
    out.text += kParagraph + closingMessage(restore, notRemoved, true, mainFolder, game);
    if (restore.state == bench::RestoreState::Missing || !notRemoved.empty())
        core::raise(out.outcome, core::Outcome::Failed);
    return out;
}

} // namespace

std::string closingMessage(const bench::RestoreResult& restore,
                           const std::vector<std::string>& notRemoved, bool runRemoved,
                           const std::string& mainFolder, const core::GameProfile& game,
                           const char* keptWhy) {
    std::string text;
    switch (restore.state) {
    case bench::RestoreState::Restored:
        text = kRestored;
        if (!restore.why.empty()) text += std::string(kParagraph) + "But " + restore.why + ".";
        break;
    case bench::RestoreState::NotNeeded:
        text = std::string(restore.ownKnown ? bench::kAlreadyYours : bench::kLeftAsItIs) + ".";
        break;
    case bench::RestoreState::Missing:
        text = kBackupMissing;
        if (!restore.why.empty()) text += std::string(kParagraph) + "But " + restore.why + ".";
        break;
    case bench::RestoreState::Failed:
        // Everything the next try needs stays: the backup, the run.
        return notRestoredText(restore, mainFolder, game) + kParagraph + kNothingRemoved +
               ", so Generate Results can restore your config once the fault is mended.";
    }
    text += kParagraph;
    if (!runRemoved) return text + keptWhy;
    if (notRemoved.empty()) return text + kRemoved;
    text += kNotRemoved;
    for (std::size_t i = 0; i < notRemoved.size(); ++i)
        text += (i == 0 ? " " : ", ") + notRemoved[i];
    return text + ".";
}

ResultsOutcome makeResults(const core::GameFolders& folders, core::Dialogs& dialogs,
                           const std::function<void(const ResultsOutcome&)>& show) {
    const std::string& mainFolder = folders.mainFolder;
    const core::GameProfile& game = folders.profile();
    const bool haveRecord = platform::exactNamePresent(mainFolder, bench::kRunRecordFile);
    // Whatever is done now, the game would undo when it quits.
    if ((haveRecord || bench::backupPending(mainFolder)) && bench::gameRunning(folders)) {
        core::tell(dialogs, bench::gameRunningMessage(mainFolder, "Generate Results", game));
        return ResultsOutcome::only(core::Outcome::Refused);
    }
    if (!haveRecord) {
        if (bench::orphanedRun(mainFolder)) {
            try {
                const auto settled = settleOrphanedRun(folders, false);
                core::tell(dialogs, std::string(kNoResults) + kParagraph + settled.text);
                return ResultsOutcome::only(settled.outcome);
            } catch (const std::exception& e) {
                core::tell(dialogs, std::string(kNotCompiled) + " (" + e.what() + ").");
                return ResultsOutcome::only(core::Outcome::Failed);
            }
        }
        // An earlier version's RUN stopped after its clean-up left no run, but may
        // have left the backup pending.
        if (!bench::backupPending(mainFolder)) {
            core::tell(dialogs, kNoResults);
            return ResultsOutcome::only(core::Outcome::NothingToCompile);
        }
        const auto restore = bench::giveConfigBack(mainFolder, false, game);
        std::string text = std::string(kNoResults) + kParagraph;
        if (restore.restored())
            text += kRestored;
        else if (restore.state == bench::RestoreState::Missing)
            text += kBackupMissing;
        else
            text += notRestoredText(restore, mainFolder, game);
        core::tell(dialogs, text);
        return ResultsOutcome::only(restore.restored() ? core::Outcome::NothingToCompile
                                                         : core::Outcome::Failed);
    }

    try {
        if (bench::runNeverStarted(mainFolder)) {
            // Nothing was measured and config_mp.cfg is still the player's.
            const auto notRemoved = removeToolFiles(mainFolder);
            core::tell(dialogs, std::string(kNeverStarted) + kParagraph +
                                    closingMessage({}, notRemoved, true, mainFolder, game));
            return ResultsOutcome::only(notRemoved.empty() ? core::Outcome::NeverStarted
                                                             : core::Outcome::Failed);
        }
    } catch (const std::exception& e) {
        core::tell(dialogs, std::string(kNotCompiled) + " (" + e.what() + ").");
        return ResultsOutcome::only(core::Outcome::Damaged);
    }

    ResultsOutcome out;
    bool keepRun = true;    // the run's files stay: something of it is in no report
    const char* keptWhy = kRunKept;
    std::string beforeClosing; // told with the closing message
    try {
        const CompiledReport report = compileReport(mainFolder, dialogs, game);
        // A report the archive cannot take leaves the run waiting whole, its
        // config given back, for a press once the results folder takes it.
        const Saving saving = saveCompiled(folders, report, IfNotArchived::StayWaiting);
        out.outcome = saving.outcome;
        out.archived = saving.kept == Saving::Kept::Archived;
        keepRun = saving.kept == Saving::Kept::Waiting || saving.unreportedFailed;
        if (!saving.trouble.empty()) {
            core::tell(dialogs, saving.trouble);
            keptWhy = kRunKeptNotArchived;
        }
        for (const auto& note : saving.notes)
            core::tell(dialogs, note);
        beforeClosing = report.cannotCompile.empty() ? saving.beforeClosing : saving.setAside;
        if (saving.unreportedFailed) keptWhy = kRunKeptUnreported;
        if (out.archived) out.resultsloc = saving.path;
        if (report.cannotCompile.empty()) {
            out.comboItems = archiveItems(folders.resultsHome());
            out.resultsText = previewText(report.text);
        }
    } catch (const std::exception& e) {
        core::tell(dialogs, std::string(kNotCompiled) + " (" + e.what() + ")." + kParagraph +
                                "No report was written.");
        core::raise(out.outcome, core::Outcome::Damaged);
    }

    if (show) show(out);

    try {
        // A run that stays is marked as given back.
        const auto restore = bench::giveConfigBack(mainFolder, keepRun, game);
        std::vector<std::string> notRemoved;
        if (!keepRun && restore.state != bench::RestoreState::Failed)
            notRemoved = cleanUp(mainFolder, restore);
        std::string text = closingMessage(restore, notRemoved, !keepRun, mainFolder, game, keptWhy);
        if (!beforeClosing.empty()) text = beforeClosing + kParagraph + text;
        core::tell(dialogs, text);
        // The player's config may still be the benchmark's, or files stay behind.
        if (restore.state == bench::RestoreState::Failed ||
            restore.state == bench::RestoreState::Missing || !notRemoved.empty())
            core::raise(out.outcome, core::Outcome::Failed);
    } catch (const std::exception& e) {
        core::tell(dialogs, std::string(kNothingRestored) + " (" + e.what() + ")." + kParagraph +
                                bench::whereYourConfigIs(mainFolder, game));
        core::raise(out.outcome, core::Outcome::Failed);
    }
    return out;
}

Settled settleEarlierRun(const core::GameFolders& folders, core::Dialogs& dialogs) {
    const std::string& mainFolder = folders.mainFolder;
    const core::GameProfile& game = folders.profile();
    const bool haveRecord = platform::exactNamePresent(mainFolder, bench::kRunRecordFile);
    if (!haveRecord && !bench::backupPending(mainFolder) && !bench::orphanedRun(mainFolder))
        return {};
    const std::string unchanged = std::string(kParagraph) + kRunStopped;
    const Settled stopped{false, core::Outcome::Failed};
    try {
        if (!haveRecord && bench::orphanedRun(mainFolder)) {
            const auto settled = settleOrphanedRun(folders, true);
            core::tell(dialogs, settled.text);
            if (!settled.goOn) return stopped;
            // The files it could not remove, RUN's own clean-up names.
            return {true, settled.outcome == core::Outcome::NothingToCompile ? core::Outcome::Done
                                                                              : settled.outcome};
        }
        if (!haveRecord || bench::noDumpWritten(mainFolder)) {
            // Nothing was measured; the player's config is given back if it is away,
            // and the run goes as one that never started, so this RUN backs the
            // config up anew.
            const auto restore = bench::giveConfigBack(mainFolder, false, game);
            if (restore.state == bench::RestoreState::Failed) {
                core::tell(dialogs, notRestoredText(restore, mainFolder, game) + unchanged);
                return stopped;
            }
            Settled settled;
            if (restore.state == bench::RestoreState::Missing) {
                core::tell(dialogs, kBackupMissing);
                settled.outcome = core::Outcome::Failed;
            }
            if (haveRecord) cleanUp(mainFolder, restore);
            return settled;
        }

        CollectingDialogs compiling(dialogs);
        const CompiledReport report = compileReport(mainFolder, compiling, game);
        // RUN must clear the folder: a report the archive cannot take sets the
        // run aside whole instead, or RUN stops with it kept.
        const Saving saving = saveCompiled(folders, report, IfNotArchived::SetAside);
        Settled settled{true, saving.outcome};
        std::string text;
        if (!report.cannotCompile.empty()) {
            if (saving.kept != Saving::Kept::SetAside) {
                core::tell(dialogs, saving.setAside + unchanged);
                return stopped;
            }
            text = saving.setAside;
        } else if (saving.kept != Saving::Kept::Archived) {
            if (saving.kept != Saving::Kept::SetAside) {
                core::tell(dialogs, std::string(kEarlierNotSaved) + kParagraph + saving.trouble +
                                        compiling.joined() + unchanged);
                return stopped;
            }
            text = saving.trouble + compiling.joined() + kParagraph + saving.setAside;
        } else {
            text = kEarlierSaved + saving.path + "." + compiling.joined();
            for (const auto& note : saving.notes)
                text += kParagraph + note;
            if (!saving.beforeClosing.empty()) text += kParagraph + saving.beforeClosing;
            if (saving.unreportedFailed) {
                core::tell(dialogs, text + unchanged);
                return stopped;
            }
        }
        const auto restore = bench::giveConfigBack(mainFolder, false, game);
        if (restore.state == bench::RestoreState::Failed) {
            core::tell(dialogs,
                       text + kParagraph + notRestoredText(restore, mainFolder, game) + unchanged);
            return stopped;
        }
        if (restore.state == bench::RestoreState::Missing) {
            text += std::string(kParagraph) + kBackupMissing;
            core::raise(settled.outcome, core::Outcome::Failed);
        }
        // What cannot be removed here, RUN's own clean-up names.
        cleanUp(mainFolder, restore);
        core::tell(dialogs, text);
        return settled;
    } catch (const std::exception& e) {
        core::tell(dialogs, std::string(kNotCompiled) + " (" + e.what() + ")." + unchanged);
        return stopped;
    }
}

} // namespace results

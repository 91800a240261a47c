#pragma once
// "Generate Results": compiles the benchmark left in the game's main folder into a
// report, archives and shows it, restores the game's configuration and removes
// the tool's files once a report of them is saved.
#include "results/messages.h"
#include "bench/config_backup.h"
#include "bench/run_command.h"
#include "core/dialogs.h"
#include "core/folders.h"
#include "core/outcome.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace results {


// What the window shows afterwards; an empty optional leaves that control as it is.
struct ResultsOutcome {
    // What Generate Results did, of which the messages told.
    core::Outcome outcome = core::Outcome::Done;
    bool archived = false;                              // a report is in the results folder
    std::optional<std::string> resultsloc;              // the archived report's path
    std::optional<std::vector<std::string>> comboItems; // Combo_Results, rebuilt
    std::optional<std::string> resultsText;             // ResultsText: CR LF before every line

    // What a flow that ended before any report returns: its outcome alone.
    static ResultsOutcome only(core::Outcome o) {
        ResultsOutcome out;
        out.outcome = o;
        return out;
    }
};

// MakeResults_Click. Never throws; every fault is told through dialogs. show, when
// given, receives the outcome as soon as the report is archived, so the window
// shows it before the restoration and its closing message.
ResultsOutcome makeResults(const core::GameFolders& folders, core::Dialogs& dialogs,
                           const std::function<void(const ResultsOutcome&)>& show = {});

// What RUN's care for a run left uncompiled did.
struct Settled {
    bool goOn = true;                            // RUN may go on
    core::Outcome outcome = core::Outcome::Done; // what the earlier run's care did
};

// RUN's care for a run left uncompiled, once the user has said to go ahead: its
// report is compiled and archived (or, when the archive cannot take it, the run
// is set aside whole), the player's configuration given back and its files
// removed, told in one message. A run that wrote no console dump measured
// nothing and is simply dropped. goOn is false, with the reason told and
// nothing changed, when its results cannot be saved: RUN must then stop.
Settled settleEarlierRun(const core::GameFolders& folders, core::Dialogs& dialogs);

// The closing message: what became of the configuration and where the player's
// own is, and what became of the tool's files. runRemoved is false when the
// benchmark's files were kept, for the reason keptWhy.
std::string closingMessage(const bench::RestoreResult& restore,
                           const std::vector<std::string>& notRemoved, bool runRemoved,
                           const std::string& mainFolder, const core::GameProfile& game,
                           const char* keptWhy = kRunKept);

} // namespace results

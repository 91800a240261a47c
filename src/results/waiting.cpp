#include "results/waiting.h"

#include "bench/config_backup.h"
#include "bench/run_record.h"
#include "core/folders.h"
#include "core/textfile.h"
#include "core/utf8.h"
#include "platform/files.h"
#include "results/report.h"

namespace results {

std::optional<WaitingRun> waitingRun(const std::string& mainFolder) {
    if (mainFolder.empty() || !platform::exactNamePresent(mainFolder, bench::kRunRecordFile))
        return std::nullopt;
    try {
        if (bench::runNeverStarted(mainFolder)) return std::nullopt;
    } catch (const std::exception&) {
        // Unreadable files: Generate Results will say what is wrong with them.
    }
    WaitingRun run;
    // A damaged record still waits: Generate Results sets such a run aside.
    if (auto lines = core::readLines(core::fsPath(mainFolder + bench::kRunRecordFile)))
        if (auto reading = parseRunRecord(*lines); reading.record)
            run.startTime = reading.record->startTime;
    return run;
}

std::string waitingRunText(const WaitingRun& run) {
    // The record's two blanks between date and time read as a gap in a sentence;
    // a hand-edited record's controls are shown, never obeyed.
    std::string date;
    for (char c : core::printableText(run.startTime)) {
        if (c == ' ' && (date.empty() || date.back() == ' ')) continue;
        date += c;
    }
    while (!date.empty() && date.back() == ' ') date.pop_back();
    return "A benchmark " + (date.empty() ? std::string() : "of " + date + " ") +
           "is waiting: press Generate Results";
}

} // namespace results

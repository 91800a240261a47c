/*
 * Names a run's report file after the run's start time and writes the run record, one value per
 * line. reportFileName gives the base name, and freeReportName numbers it until the caller's test
 * finds it free. readReportName takes such a name apart again, and reportCompanions lists the
 * other files that share its stem. runRecordLines fixes the record's layout: console setting,
 * demo, level count then level names, screen count then screen texts, run count, report name,
 * start time and comment.
 */
#include "bench/run_record.h"

#include "bench/levels.h"
#include "core/folders.h"
#include "core/textfile.h"

#include <cstdio>

namespace bench {

namespace {
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
} // namespace

std::string reportFileName(const platform::LocalTime& t) {
    // Each field is padded to two digits and the year is cut to two, so the name is always 22
    // characters, the length readReportName takes for an unnumbered name.
    return std::string(kToolFilePrefix) + twoDigits(t.month) + twoDigits(t.day) +
           twoDigits(t.year % 100) + "_" + twoDigits(t.hour) + twoDigits(t.minute) +
           twoDigits(t.second) + ".txt";
}

std::string numberedReportName(const std::string& name, int n) {
    // A number of 1 or less leaves the name as it is. Otherwise "_n" goes before ".txt": "a.txt"
    // with 3 gives "a_3.txt", and a name without ".txt" just gets "_3" appended.
    if (n <= 1) return name;
    const std::string ending = ".txt";
    const bool hasEnding = name.size() >= ending.size() &&
                           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    const std::string stem = hasEnding ? name.substr(0, name.size() - ending.size()) : name;
    return stem + "_" + std::to_string(n) + (hasEnding ? ending : "");
}

std::optional<ReportNameParts> readReportName(const std::string& name) {
    // True only when n is at least 1, all n characters lie inside name, and each is a decimal
    // digit.
    auto digits = [&](std::size_t at, std::size_t n) {
        if (n == 0 || at + n > name.size()) return false;
        for (std::size_t i = at; i < at + n; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    // "FRWb_" mmddyy "_" hhmmss, then ".txt" or "_" n ".txt"
    if (name.size() < 22 || name.compare(0, 5, kToolFilePrefix) != 0 || !digits(5, 6) ||
        name[11] != '_' || !digits(12, 6) || name.compare(name.size() - 4, 4, ".txt") != 0)
        return std::nullopt;
    ReportNameParts parts{name.substr(5, 6), name.substr(12, 6)};
    if (name.size() == 22) return parts;
    // The 18 characters of prefix, date and time, 1 underscore and 4 for ".txt" leave the number:
    // a name of 25 characters has a 2-digit number at position 19. A length of 23 leaves 0, which
    // digits rejects, and at most 6 digits keeps stoi within int.
    const std::size_t numberLength = name.size() - 23;
    if (name[18] != '_' || numberLength > 6 || !digits(19, numberLength))
        return std::nullopt;
    parts.number = std::stoi(name.substr(19, numberLength));
    return parts;
}

std::vector<std::string> reportCompanions(const std::string& reportName) {
    std::string stem = reportName;
    // ".txt" is removed only from a name longer than it.
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) stem.resize(stem.size() - 4);
    return {stem + kSystemRecordSuffix, stem + kUnreportedSuffix, stem + kFrameTimesRecordSuffix};
}

std::string freeReportName(const std::string& name,
                           const std::function<bool(const std::string&)>& taken) {
    // Tries the bare name first, then _2, _3 and so on, with no upper bound, until taken says no.
    for (int n = 1;; ++n) {
        std::string candidate = numberedReportName(name, n);
        if (!taken(candidate)) return candidate;
    }
}

std::string startTimeText(const platform::LocalTime& t) {
    // Hours 0 and 12 both show as 12, and 13 shows as 01.
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::string text = t.longDate + "  " + twoDigits(hour12) + ":" + twoDigits(t.minute) + ":" +
                       twoDigits(t.second);
    if (!t.amPm.empty()) text += " " + t.amPm;
    return text;
}

std::vector<std::string> runRecordLines(const RunChoices& choices, const std::string& comment,
                                        const platform::LocalTime& t,
                                        const std::string& reportName) {
    std::vector<std::string> lines;
    // The record's first line: con3 when three are taken per dump, else con1.
    lines.push_back(choices.threePerDump ? "con3" : "con1");
    lines.push_back(demoName(choices));
    const auto levels = chosenLevels(choices);
    lines.push_back(std::to_string(levels.size()));
    for (Level level : levels)
        lines.push_back(levelNames(level).recordName);
    const auto screens = chosenScreens(choices);
    lines.push_back(std::to_string(screens.size()));
    for (const auto& screen : screens)
        lines.push_back(screen.record);
    lines.push_back(std::to_string(runCount(choices)));
    // With no report name given, the bare name from the start time is used.
    lines.push_back(reportName.empty() ? reportFileName(t) : reportName);
    lines.push_back(startTimeText(t));
    lines.push_back(comment);
    return lines;
}

bool writeRunRecord(const std::string& mainFolder, const RunChoices& choices,
                    const std::string& comment, const platform::LocalTime& t,
                    const std::string& reportName) {
    return core::writeLines(core::fsPath(mainFolder + kRunRecordFile),
                            runRecordLines(choices, comment, t, reportName));
}

} // namespace bench

#pragma once
// Writing a record beside its report (the system record, the frame-time record):
// one routine, so that both are written the same careful way.
#include <string>

namespace results {

// What a record does when a file already stands under its name.
enum class WhenTaken {
    Refuse,        // it is never written over, whatever that file holds
    SameBytesDone, // the same bytes (an earlier try of the same compilation) count as written
};

// Writes json as a new file at path with each line ended by CR LF, as the tool's
// other text files are: whole or absent, onto the disk, and never in the place
// of a file or link already there. False, with why, when it was not written;
// takenWhy is the why when the name was taken. Nothing already there is changed.
bool writeRecordBesideReport(const std::string& path, const std::string& json, WhenTaken taken,
                             const char* takenWhy, std::string& why);

} // namespace results

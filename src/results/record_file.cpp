/*
 * Writes a record beside its report as a new file with CR LF line ends, and never over an existing
 * file; under SameBytesDone, an existing file with identical bytes counts as written.
 */
#include "results/record_file.h"

#include "core/folders.h"
#include "core/textfile.h"

namespace results {

bool writeRecordBesideReport(const std::string& path, const std::string& json, WhenTaken taken,
                             const char* takenWhy, std::string& why) {
    const std::string bytes = core::withCrLf(json);
    switch (core::writeNewFile(core::fsPath(path), bytes, &why)) {
    case core::Placed::Written:
        return true;
    case core::Placed::Taken:
        // An identical file lets a repeated compilation succeed; any other file makes takenWhy the
        // reason.
        if (taken == WhenTaken::SameBytesDone && core::readAll(core::fsPath(path)) == bytes)
            return true;
        why = takenWhy;
        return false;
    case core::Placed::Failed:
        return false;
    }
    return false;
}

} // namespace results

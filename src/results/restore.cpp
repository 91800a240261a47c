#include "results/restore.h"

#include "bench/config_backup.h"
#include "bench/levels.h"
#include "bench/run_record.h"
#include "core/folders.h"
#include "platform/files.h"
#include "platform/frame_capture.h"
#include "platform/ordinary_file/ordinary_file.h"

#include <filesystem>
#include <system_error>

namespace results {

std::vector<std::string> removeToolFiles(const std::string& mainFolder) {
    if (platform::exactNamePresent(mainFolder, bench::kRunRecordFile)) {
        std::error_code ec;
        std::filesystem::remove(core::fsPath(mainFolder + bench::kRunRecordFile), ec);
        if (ec) return {bench::kRunRecordFile};
        platform::syncFolder(core::fsPath(mainFolder));
    }
    auto failed = platform::removeFilesStartingWith(mainFolder, bench::kToolFilePrefix);
    // The frame-time logs of the run: mangohud names its files itself, so they
    // stand in a folder of the tool's name, removed whole. Only a folder: a
    // file of that name is the run's like any other FRWb_ file, gone above.
    std::error_code ec;
    const auto captures = core::fsPath(mainFolder + platform::kFrameCaptureFolder);
    if (std::filesystem::is_directory(std::filesystem::symlink_status(captures, ec))) {
        std::filesystem::remove_all(captures, ec);
        if (ec) failed.push_back(platform::kFrameCaptureFolder);
    }
    return failed;
}

std::string keptReportName(const std::string& reportName) {
    return bench::kKeptReportPrefix + reportName;
}

} // namespace results

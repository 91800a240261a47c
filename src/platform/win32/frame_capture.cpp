#include "platform/frame_capture.h"

namespace platform {

// No capture on Windows yet: the game starts as it always has.
bool frameCaptureAvailable() { return false; }

WatchedStart startCapturedGame(const std::string& workingFolder, const std::string& commandLine,
                               const std::string&) {
    return startWatchedGame(workingFolder, commandLine);
}

bool stopFrameCapture(std::int64_t, const std::string&, std::chrono::milliseconds) {
    return false;
}

} // namespace platform

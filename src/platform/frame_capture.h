#pragma once
// Frame times taken at each buffer swap of the game, by mangohud on Linux
// (natively or under Wine). mangohud writes its log only when logging stops,
// not when the game quits, so the one who started the game must stop it while
// the game still draws: stopFrameCapture asks mangohud over its control socket.
#include "platform/launcher.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// The folder, in the game's write folder, that holds the logs of one run: the
// tool's own, removed with the rest of its files, and harmless if a crash
// leaves it (text files nothing else reads).
inline constexpr const char* kFrameCaptureFolder = "FRWb_capture";

// True when frame times can be captured here (mangohud is installed).
bool frameCaptureAvailable();

// Starts the game as startWatchedGame does, under mangohud: logging from its
// first frame, every frame, no overlay, the log written into captureFolder
// when stopFrameCapture is called. Where capture is not available it is
// startWatchedGame.
WatchedStart startCapturedGame(const std::string& workingFolder, const std::string& commandLine,
                               const std::string& captureFolder);

// Asks the game started by startCapturedGame (its process id) to stop logging
// and write its log into captureFolder. True once the log is written: mangohud
// says so, or its summary, which it writes after the log, is in the folder.
// False when the game cannot be asked (gone, or not captured) or nothing is
// written within patience. The game goes on either way.
bool stopFrameCapture(std::int64_t processId, const std::string& captureFolder,
                      std::chrono::milliseconds patience);

} // namespace platform

/*
 * Test doubles and file helpers that back the tests with real files. ScriptedDialogs keeps a queue
 * of expected steps: each dialog call first records what it was asked to show in shown, then
 * checks that the front step has the same kind, pops it and returns its scripted answer. A wrong
 * kind or an empty queue adds a non-fatal failure and returns a fallback, and steps still queued
 * at destruction fail the test. TempDir gives each test a fresh folder that the other helpers
 * fill, list and dump. waitFor and waitForGameEnd poll for an end and, on timeout, describe what
 * the game folder holds.
 */
#include "support/fakes.h"

#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace testing_support {

namespace {
// The "?" return is reached only for a value outside the five enumerators.
const char* kindName(ScriptedDialogs::Kind k) {
    switch (k) {
    case ScriptedDialogs::Kind::Message: return "message box";
    case ScriptedDialogs::Kind::Input: return "input box";
    case ScriptedDialogs::Kind::File: return "file dialog";
    case ScriptedDialogs::Kind::Save: return "save dialog";
    case ScriptedDialogs::Kind::Folder: return "folder chooser";
    }
    return "?";
}
} // namespace

// Reports one failure per unconsumed step, so a dialog the code under test never raised still
// fails the test.
ScriptedDialogs::~ScriptedDialogs() {
    for (const auto& s : script_)
        ADD_FAILURE() << "expected " << kindName(s.kind) << " was never shown: \"" << s.text << "\"";
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const std::string& text, core::Answer answer) {
    script_.push_back({Kind::Message, text, answer, false});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectMessageHolding(const std::string& part) {
    // Setting part makes message() accept any text containing this one instead of requiring
    // equality; the answer is always Ok.
    script_.push_back({Kind::Message, part, core::Answer::Ok, false, true});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectInput(const std::string& answer) {
    script_.push_back({Kind::Input, answer, core::Answer::Ok, false});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectFileChoice(const std::string& path) {
    script_.push_back({Kind::File, path, core::Answer::Ok, false});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectFileCancel() {
    // A cancel step carries no text; openFile then returns the earlier choice for the same dialog
    // kind.
    script_.push_back({Kind::File, {}, core::Answer::Ok, true});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveChoice(const std::string& path) {
    // An empty path sets the cancel flag, but saveFile returns the step's text as it stands, so a
    // cancel comes back as an empty string.
    script_.push_back({Kind::Save, path, core::Answer::Ok, path.empty()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFolderChoice(const std::string& path) {
    script_.push_back({Kind::Folder, path, core::Answer::Ok, path.empty()});
    return *this;
}

// The box is recorded and onMessage runs before the script is checked, so both happen even for an
// unexpected box.
core::Answer ScriptedDialogs::message(const core::Message& m) {
    Shown s;
    s.kind = Kind::Message;
    s.message = m;
    shown.push_back(s);
    if (onMessage) onMessage(m);
    if (script_.empty() || script_.front().kind != Kind::Message) {
        ADD_FAILURE() << "unexpected message box: \"" << m.text << "\""
                      << (script_.empty() ? "" : std::string(" (expected a ") + kindName(script_.front().kind) + ")");
        // The fallback is Ok for an Ok-only box and Cancel for anything else, so the code under
        // test can go on after the failure.
        return m.buttons == core::Buttons::Ok ? core::Answer::Ok : core::Answer::Cancel;
    }
    // Copied before the pop, because pop_front destroys the front element.
    auto step = script_.front();
    script_.pop_front();
    if (step.part)
        EXPECT_NE(m.text.find(step.text), std::string::npos) << "message box text: " << m.text;
    else
        EXPECT_EQ(step.text, m.text) << "message box text";
    return step.answer;
}

std::string ScriptedDialogs::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    Shown s;
    s.kind = Kind::Input;
    s.prompt = prompt;
    s.title = title;
    s.defaultText = defaultText;
    shown.push_back(s);
    if (script_.empty() || script_.front().kind != Kind::Input) {
        ADD_FAILURE() << "unexpected input box: \"" << prompt << "\"";
        return {};
    }
    auto step = script_.front();
    script_.pop_front();
    return step.text;
}

// Choices are remembered per FileDialog: after expectFileChoice("a.txt") and then
// expectFileCancel() on the same kind, both calls return "a.txt".
std::string ScriptedDialogs::openFile(core::FileDialog which, const std::string& filter) {
    Shown s;
    s.kind = Kind::File;
    s.which = which;
    s.filter = filter;
    shown.push_back(s);
    if (script_.empty() || script_.front().kind != Kind::File) {
        ADD_FAILURE() << "unexpected file dialog with filter \"" << filter << "\"";
        // operator[] inserts an empty entry when this kind was never chosen, so an unexpected
        // first dialog returns an empty string.
        return lastChoice_[which];
    }
    auto step = script_.front();
    script_.pop_front();
    if (!step.cancel) lastChoice_[which] = step.text;
    return lastChoice_[which];
}

std::string ScriptedDialogs::saveFile(const std::string& title, const std::string& filter,
                                     const std::string& suggestedName) {
    Shown s;
    s.kind = Kind::Save;
    s.title = title;
    s.filter = filter;
    s.defaultText = suggestedName;
    shown.push_back(s);
    if (script_.empty() || script_.front().kind != Kind::Save) {
        ADD_FAILURE() << "unexpected save dialog \"" << title << "\"";
        return {};
    }
    auto step = script_.front();
    script_.pop_front();
    return step.text;
}

std::string ScriptedDialogs::chooseFolder(const std::string& title, const std::string& start) {
    Shown s;
    s.kind = Kind::Folder;
    s.title = title;
    s.defaultText = start;
    shown.push_back(s);
    if (script_.empty() || script_.front().kind != Kind::Folder) {
        ADD_FAILURE() << "unexpected folder chooser \"" << title << "\"";
        return {};
    }
    auto step = script_.front();
    script_.pop_front();
    return step.text;
}

// These fields give the report name FRWb_120426_193005.txt used by the worked example.
FixedClock::FixedClock() {
    time.year = 2026;
    time.month = 12;
    time.day = 4;
    time.hour = 19;
    time.minute = 30;
    time.second = 5;
    time.longDate = "Friday, December 04, 2026";
    time.amPm = "PM";
}

// Every call is counted, hits and misses alike. A missing "key|name" entry returns a
// default-constructed RegistryValue.
platform::RegistryValue FakeRegistry::readLocalMachine(const std::string& key, const std::string& name) {
    ++reads;
    auto it = values.find(key + "|" + name);
    return it == values.end() ? platform::RegistryValue{} : it->second;
}

void FakeRegistry::setText(const std::string& key, const std::string& name, const std::string& text) {
    platform::RegistryValue v;
    v.kind = platform::RegistryValue::Kind::Text;
    // A NUL is appended, so the stored text ends in a terminator the way REG_SZ data read from the
    // system does.
    v.text = text + std::string(1, '\0');
    values[key + "|" + name] = v;
}

TempDir::TempDir() {
    // The shared atomic counter keeps names distinct when two TempDirs are made in the same clock
    // tick, even from different threads.
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("framewise-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::folder() const { return path_.string() + platform::folderSeparator(); }

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    // Folders are created only when the path names a parent; a bare file name is written to the
    // current folder.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // Binary mode with truncation writes the bytes exactly, so CR LF text from crlf() is not
    // translated.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // An unopenable file leaves the stream failed, and an empty string is returned.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a missing folder yields an empty list instead of an exception. Sorting
    // removes the file system's own order.
    for (auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    // Every line, the last one included, ends in CR LF: {"a","b"} gives "a\r\nb\r\n", and no lines
    // give an empty string.
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

GameInstall makeGameInstall(const std::filesystem::path& root) {
    GameInstall g{root};
    writeFile(root / "CoDMP.exe", "placeholder");
    writeFile(g.main() / "pak0.pk3", "pak");
    writeFile(g.main() / "config_mp.cfg", crlf({"unbindall", "bind w \"+forward\"", "seta name \"Player\""}));
    writeFile(g.demos() / "bench1.dm_2", std::string(4096, 'd'));
    return g;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
             std::chrono::milliseconds poll) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done is checked before the deadline, so a condition that is already true succeeds even with
    // a zero limit. The total wait can exceed limit by up to one poll.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

std::string folderText(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::string text;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory(ec)) {
            text += "\n  " + name + " (a folder)";
            continue;
        }
        std::error_code sizeError;
        // On failure the error_code overload of file_size returns static_cast<uintmax_t>(-1),
        // which is printed as the size.
        text += "\n  " + name + " (" + std::to_string(fs::file_size(e.path(), sizeError)) + " bytes)";
        // rfind at position 0 is a prefix test. FRWb_ files other than .cfg and .ini have their
        // contents appended after the size line.
        if (name.rfind("FRWb_", 0) == 0 && e.path().extension() != ".cfg" &&
            e.path().extension() != ".ini")
            text += ":\n" + readFile(e.path());
    }
    // The leading space lets " nothing" follow "holds:" in the message from waitForGameEnd.
    return text.empty() ? " nothing" : text;
}

std::string waitForGameEnd(platform::RunningProgram& game, const std::filesystem::path& main,
                           std::chrono::milliseconds limit) {
    if (game.endsWithin(limit)) return {};
    const bool still = game.running();
    // The limit is shown in whole seconds, truncated: a limit of 1500 ms reads "1 s".
    return "the game did not end within " + std::to_string(limit.count() / 1000) +
           " s; its process " + (still ? "still runs" : "has ended since") +
           "; its main folder holds:" + folderText(main);
}

} // namespace testing_support

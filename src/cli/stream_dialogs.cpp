#include "cli/stream_dialogs.h"

#include <algorithm>
#include <ostream>

namespace cli {

std::string plainLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string cliWording(const std::string& windowText) {
    // Longest first: a later entry must not rewrite what an earlier one wrote.
    static const std::pair<const char*, const char*> kWording[] = {
        {"you will need to RESTART Framewise\r\nto Generate results.",
         "you will need to run\r\nframewise-cli results to generate results."},
        {"When you press the GENERATE RESULTS button, your config",
         "When framewise-cli results compiles them, your config"},
        // The program's name follows, in the chosen game's words.
        {"CLICK on the ADVANCED TAB and relocate ", "Give --game with the folder of "},
        {"press Generate Results", "run framewise-cli results"},
        {"Press Generate Results", "Run framewise-cli results"},
        {"press RUN", "run framewise-cli run"},
        {"Press RUN", "Run framewise-cli run"},
        {"Generate Results", "framewise-cli results"},
    };
    std::string text = windowText;
    for (const auto& [from, to] : kWording) {
        const std::string f = from, t = to;
        for (auto at = text.find(f); at != std::string::npos; at = text.find(f, at + t.size()))
            text.replace(at, f.size(), t);
    }
    return text;
}

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

core::Answer StreamDialogs::message(const core::Message& m) {
    shown.push_back(m.text);
    if (m.title != core::kProgramTitle) err_ << m.title << ":\n";
    const auto answered = answers.find(m.title);
    // What the window's warning says of itself holds for the command only once it
    // is answered, and "run framewise-cli results" only when nothing compiles them.
    std::string text = cliWording(m.text);
    if (m.buttons != core::Buttons::Ok && answered == answers.end()) {
        replaceAll(text, "Framewise has made a backup of this file.",
                   "Framewise makes a backup of this file once you answer Yes.");
        // "(The q3config.cfg backup file has been stored as q3config.bak)", in
        // whichever game's names: no backup is made for a question left open.
        const std::string stored = "backup file has been stored as ";
        for (auto at = text.find(stored); at != std::string::npos; at = text.find(stored, at)) {
            text.replace(at, stored.size(), "backup file is stored as ");
            const auto close = text.find(')', at);
            if (close == std::string::npos) break;
            text.insert(close, " once you answer Yes");
        }
    }
    if (compilesItself)
        replaceAll(text, "you will need to run\r\nframewise-cli results to generate results.",
                   "framewise-cli waits for it\r\nand generates the results.");
    const bool again = answered != answers.end() && sayOnce.count(m.title) != 0 &&
                       !saidOnce_.insert(m.text).second;
    if (again)
        err_ << "(the same warning as above)\n";
    else
        err_ << plainLines(text) << "\n";
    if (m.buttons == core::Buttons::Ok) {
        err_.flush();
        return core::Answer::Ok;
    }
    core::Answer answer =
        m.buttons == core::Buttons::YesNoCancel ? core::Answer::Cancel : core::Answer::No;
    if (auto it = answered; it != answers.end()) {
        answer = it->second.answer;
        err_ << "(answered "
             << (answer == core::Answer::Yes  ? "Yes"
                 : answer == core::Answer::No ? "No"
                                              : "Cancel")
             << " by " << it->second.option << ")\n";
    } else {
        unanswered.push_back(m.title);
    }
    err_.flush();
    return answer;
}

std::string StreamDialogs::inputBox(const std::string&, const std::string&,
                                    const std::string& defaultText) {
    return inputAnswer.value_or(defaultText);
}

std::string StreamDialogs::openFile(core::FileDialog, const std::string&) {
    return {};
}

bool StreamDialogs::showed(const std::string& text) const {
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

bool StreamDialogs::showedStartingWith(const std::string& words) const {
    return std::any_of(shown.begin(), shown.end(),
                       [&](const std::string& s) { return s.rfind(words, 0) == 0; });
}

} // namespace cli

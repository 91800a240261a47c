/*
 * Writes message boxes to the error stream and answers them without reading input. plainLines
 * turns CR LF or a lone CR into a line feed. message answers a question from the answers map,
 * keyed by its question id, and otherwise falls back to a refusal. The input and file dialogs
 * return the default text or an empty path.
 */
#include "cli/stream_dialogs.h"

#include <ostream>

namespace cli {

std::string plainLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A CR LF pair counts as one break, so "a\r\nb" becomes "a\nb" rather than two line
            // feeds.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::set<core::Question> StreamDialogs::answered() const {
    std::set<core::Question> questions;
    for (const auto& [question, answer] : answers)
        questions.insert(question);
    return questions;
}

core::Answer StreamDialogs::message(const core::Message& m) {
    if (m.title != core::kProgramTitle) err_ << m.title << ":\n";
    err_ << plainLines(m.text) << "\n";
    if (m.buttons == core::Buttons::Ok) {
        err_.flush();
        return core::Answer::Ok;
    }
    // With no recorded answer, a three-button box gets Cancel and a yes/no box gets No.
    core::Answer answer =
        m.buttons == core::Buttons::YesNoCancel ? core::Answer::Cancel : core::Answer::No;
    // Question::None is never looked up, so an entry stored under None is ignored.
    const auto it = m.question == core::Question::None ? answers.end() : answers.find(m.question);
    if (it != answers.end()) {
        answer = it->second.answer;
        err_ << "(answered "
             << (answer == core::Answer::Yes  ? "Yes"
                 : answer == core::Answer::No ? "No"
                                              : "Cancel")
             << " by " << it->second.option << ")\n";
    }
    err_.flush();
    return answer;
}

std::string StreamDialogs::inputBox(const std::string&, const std::string&,
                                    const std::string& defaultText) {
    return defaultText;
}

std::string StreamDialogs::openFile(core::FileDialog, const std::string&) {
    return {};
}

} // namespace cli

#pragma once
// The dialogs of a front end without a window: every message box's text goes to
// the error stream as the flows worded it, questions are answered by their id
// as the options said, and nothing is ever read from the user.
#include "core/dialogs.h"

#include <iosfwd>
#include <map>
#include <set>
#include <string>

namespace cli {

class StreamDialogs : public core::Dialogs {
  public:
    explicit StreamDialogs(std::ostream& err) : err_(err) {}

    // Answers to questions, by the question a box asks (never its title, which
    // a game's words or a new wording may change), and the option that gave each.
    struct Answer {
        core::Answer answer;
        std::string option;
    };
    std::map<core::Question, Answer> answers;
    std::set<core::Question> answered() const;

    core::Answer message(const core::Message& m) override;
    // Nothing is read from the user: the box's default text.
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    // No file can be chosen here: the dialog counts as cancelled.
    std::string openFile(core::FileDialog which, const std::string& filter) override;

  private:
    std::ostream& err_;
};

// A message's text for a stream: CR LF (or a lone CR) become line feeds.
std::string plainLines(const std::string& text);

} // namespace cli

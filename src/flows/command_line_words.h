#pragma once
// The flows' texts as framewise-cli tells them. The flows are written in the
// window's words ("press Generate Results"); a command has no buttons, so where
// a text names one the command that does the same is named instead, as the
// game-named layer (core/game_dialogs.h) names the chosen game. What else the
// command says differently depends on what the flow does, and the flow sets it
// here: whether an option answers a question, whether the command waits and
// compiles the results itself, whether a repeated question is said once.
#include "core/dialogs.h"

#include <set>
#include <string>

namespace flows {

class CommandLineDialogs : public core::Dialogs {
  public:
    // answered: the questions an option of the command answers (--yes).
    CommandLineDialogs(core::Dialogs& inner, std::set<core::Question> answered)
        : inner_(inner), answered_(std::move(answered)) {}

    core::Answer message(const core::Message& m) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override {
        return inner_.inputBox(prompt, title, defaultText);
    }
    std::string openFile(core::FileDialog which, const std::string& filter) override {
        return inner_.openFile(which, filter);
    }
    std::string saveFile(const std::string& title, const std::string& filter,
                         const std::string& suggestedName) override {
        return inner_.saveFile(title, filter, suggestedName);
    }
    std::string chooseFolder(const std::string& title, const std::string& start) override {
        return inner_.chooseFolder(title, start);
    }

    // run --wait: the command waits for the game and compiles its results itself.
    void compilesItself(bool on) { compilesItself_ = on; }
    // run --sessions: an answered question whose text was said already is named,
    // not repeated.
    void sayRepeatedQuestionsOnce(bool on) { sayOnce_ = on; }

    bool answers(core::Question q) const { return answered_.count(q) != 0; }
    // A question was asked that no option answers: the command refused it.
    bool leftOpen() const { return leftOpen_; }

  private:
    core::Dialogs& inner_;
    std::set<core::Question> answered_;
    bool compilesItself_ = false;
    bool sayOnce_ = false;
    bool leftOpen_ = false;
    std::set<std::string> saidOnce_; // the texts of the answered questions already said
};

// A window's text as the command line says it: where the window tells the user
// to press one of its buttons, the command that does the same is named.
std::string commandLineWording(const std::string& windowText);

} // namespace flows

#pragma once
// The dialogs of a flow run by a driver program under the fault walk: every
// message goes to standard error, where the walk reads why a struck flow
// stopped, and no one is there to answer.
#include "core/dialogs.h"

#include <iostream>
#include <string>

namespace walk_driver {

class ToStandardError : public core::Dialogs {
  public:
    core::Answer message(const core::Message& m) override {
        std::cerr << m.text << "\n\n";
        // The one question asked on these paths is a locator's "try again?",
        // which must end when nothing more can be found.
        return m.buttons == core::Buttons::Ok ? core::Answer::Ok : core::Answer::No;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string& d) override {
        return d;
    }
    std::string openFile(core::FileDialog, const std::string&) override { return {}; }
};

} // namespace walk_driver

#include "flows/command_line_words.h"

namespace flows {

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string commandLineWording(const std::string& windowText) {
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
    for (const auto& [from, to] : kWording)
        replaceAll(text, from, to);
    return text;
}

core::Answer CommandLineDialogs::message(const core::Message& m) {
    core::Message said = m;
    std::string& text = said.text;
    text = commandLineWording(m.text);
    const bool answered = m.question != core::Question::None && answers(m.question);
    // What the window's warning says of itself holds for the command only once
    // it is answered: no backup is made for a question left open.
    if (m.buttons != core::Buttons::Ok && !answered) {
        replaceAll(text, "Framewise has made a backup of this file.",
                   "Framewise makes a backup of this file once you answer Yes.");
        // "(The q3config.cfg backup file has been stored as q3config.bak)", in
        // whichever game's names.
        const std::string stored = "backup file has been stored as ";
        for (auto at = text.find(stored); at != std::string::npos; at = text.find(stored, at)) {
            text.replace(at, stored.size(), "backup file is stored as ");
            const auto close = text.find(')', at);
            if (close == std::string::npos) break;
            text.insert(close, " once you answer Yes");
        }
    }
    // "run framewise-cli results" only when nothing compiles them.
    if (compilesItself_)
        replaceAll(text, "you will need to run\r\nframewise-cli results to generate results.",
                   "framewise-cli waits for it\r\nand generates the results.");
    if (m.buttons != core::Buttons::Ok && !answered) leftOpen_ = true;
    if (answered && sayOnce_ && !saidOnce_.insert(m.text).second)
        text = "(the same warning as above)";
    return inner_.message(said);
}

} // namespace flows

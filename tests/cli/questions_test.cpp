// What an option answers and how the command words it: by the question a box
// asks, never by its title, and in the words the flow chose.
#include "cli/cli.h"
#include "cli/stream_dialogs.h"
#include "flows/command_line_words.h"
#include "platform/files.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <sstream>

using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

constexpr const char* kWarning = "WARNING:  Your config file WILL BE OVERWRITTEN\r\n\r\n"
                                 "Framewise has made a backup of this file.\r\n"
                                 "(The q3config.cfg backup file has been stored as q3config.bak)";

core::Message question(core::Question id, const std::string& title,
                        core::Buttons buttons = core::Buttons::YesNoCancel) {
    core::Message m;
    m.text = kWarning;
    m.title = title;
    m.buttons = buttons;
    m.question = id;
    return m;
}

} // namespace

// --yes answers RUN's configuration warning by its id: a box that asks it under
// any title is answered, and a box that only bears its old title is not.
TEST(CliQuestions, YesAnswersTheQuestionByItsIdWhateverTheTitleSays) {
    struct Case {
        const char* name;
        core::Message asked;
        core::Answer answer;
        std::string said;
        bool leftOpen;
    };
    const std::string answeredText = "WARNING:  Your config file WILL BE OVERWRITTEN\n\n"
                                     "Framewise has made a backup of this file.\n"
                                     "(The q3config.cfg backup file has been stored as "
                                     "q3config.bak)\n";
    const std::string openText = "WARNING:  Your config file WILL BE OVERWRITTEN\n\n"
                                 "Framewise makes a backup of this file once you answer Yes.\n"
                                 "(The q3config.cfg backup file is stored as q3config.bak once "
                                 "you answer Yes)\n";
    const std::vector<Case> cases{
        {"the warning, in a game's words",
         question(core::Question::OverwriteConfig, "OPENARENA CONFIG FILE WARNING"),
         core::Answer::Yes,
         "OPENARENA CONFIG FILE WARNING:\n" + answeredText + "(answered Yes by --yes)\n", false},
        {"the warning under a title never seen before",
         question(core::Question::OverwriteConfig, "Before the benchmark"), core::Answer::Yes,
         "Before the benchmark:\n" + answeredText + "(answered Yes by --yes)\n", false},
        {"the warning's old title on a box that asks something else",
         question(core::Question::None, "COD CONFIG FILE WARNING"), core::Answer::Cancel,
         "COD CONFIG FILE WARNING:\n" + openText, true},
        {"another question --yes does not answer",
         question(core::Question::ConfirmGameFolder, "COD CONFIG FILE WARNING",
                  core::Buttons::YesNo),
         core::Answer::No, "COD CONFIG FILE WARNING:\n" + openText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        cli::StreamDialogs stream(err);
        stream.answers[core::Question::OverwriteConfig] = {core::Answer::Yes, "--yes"};
        flows::CommandLineDialogs words(stream, stream.answered());
        EXPECT_EQ(words.message(c.asked), c.answer);
        EXPECT_EQ(err.str(), c.said);
        EXPECT_EQ(words.leftOpen(), c.leftOpen);
    }
}

// What the flow chose decides the words: a command that compiles the results
// itself does not send the player to results, and a repeated answered question
// is named after its first showing, not its title.
TEST(CliQuestions, TheFlowChoosesTheCommandLinesWords) {
    std::ostringstream err;
    cli::StreamDialogs stream(err);
    stream.answers[core::Question::OverwriteConfig] = {core::Answer::Yes, "--yes"};
    flows::CommandLineDialogs words(stream, stream.answered());
    core::Message m = question(core::Question::OverwriteConfig, "First title");
    m.text = "you will need to RESTART Framewise\r\nto Generate results.";
    words.message(m);
    words.compilesItself(true);
    words.message(m);
    words.sayRepeatedQuestionsOnce(true);
    m.title = "Second title";
    words.message(m); // said in full once this flow says so...
    words.message(m); // ...then named
    core::Message notice;
    notice.text = "Press Generate Results, or press RUN.";
    words.message(notice);
    words.message(notice); // a notice is never shortened
    EXPECT_EQ(err.str(),
              "First title:\nyou will need to run\nframewise-cli results to generate results.\n"
              "(answered Yes by --yes)\n"
              "First title:\nframewise-cli waits for it\nand generates the results.\n"
              "(answered Yes by --yes)\n"
              "Second title:\nframewise-cli waits for it\nand generates the results.\n"
              "(answered Yes by --yes)\n"
              "Second title:\n(the same warning as above)\n(answered Yes by --yes)\n"
              "Run framewise-cli results, or run framewise-cli run.\n"
              "Run framewise-cli results, or run framewise-cli run.\n");
    EXPECT_FALSE(words.leftOpen());
}

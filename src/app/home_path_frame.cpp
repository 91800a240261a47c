/*
 * Shows the home folder a game reads and writes in, and lets the player pick another or go back to
 * the game's own. showFor keeps a copy of the folders and fills the path box, the label and the
 * buttons, or hides the frame for a profile without the home path option. choose and useDefault
 * record or clear the remembered path under the app folder. setUpAgain then sets the game folder
 * up anew and passes the result to the changed callback. Until showFor has run, folders_ is empty
 * and both buttons do nothing.
 */
#include "app/home_path_frame.h"

#include "app/qt_text.h"
#include "core/game_dialogs.h"
#include "locate/locate.h"
#include "platform/files.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The home folder the game uses now: the chosen one, else its own default.
std::string homeFolderOf(const core::GameFolders& folders) {
    // A chosen homePath wins; when it is empty, the profile's homeFolder is joined to the user's
    // home folder.
    std::string home = folders.homePath.empty()
                           ? platform::userHomeFolder() + folders.profile().homeFolder
                           : folders.homePath;
    // A trailing separator is added once, so "/home/u/.game" becomes "/home/u/.game/". An empty
    // result stays empty.
    if (!home.empty() && home.back() != platform::folderSeparator())
        home += platform::folderSeparator();
    return home;
}

} // namespace

HomePathFrame::HomePathFrame(QWidget* parent, core::Dialogs& dialogs, std::string appFolder,
                             std::function<void(const locate::Outcome&)> changed)
    : QGroupBox(parent), dialogs_(dialogs), appFolder_(std::move(appFolder)),
      changed_(std::move(changed)) {
    setObjectName(QStringLiteral("HomePathFrame"));
    auto* l = new QVBoxLayout(this);
    l->setSpacing(2);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("HomePathBox"));
    path_->setEnabled(false); // shows a path, not for editing
    writes_ = new QLabel(this);
    writes_->setObjectName(QStringLiteral("HomePathWrites"));
    writes_->setTextFormat(Qt::PlainText);
    writes_->setWordWrap(true);
    // A long path wraps at its separators rather than widening the window.
    writes_->setSizePolicy(QSizePolicy::Ignored, writes_->sizePolicy().verticalPolicy());
    choose_ = new QPushButton(QStringLiteral("Choose Home Folder..."), this);
    choose_->setObjectName(QStringLiteral("ChooseHomePath"));
    default_ = new QPushButton(this);
    default_->setObjectName(QStringLiteral("DefaultHomePath"));
    l->addWidget(path_);
    l->addWidget(writes_);
    auto* row = new QHBoxLayout;
    row->addWidget(choose_);
    row->addWidget(default_);
    row->addStretch();
    l->addLayout(row);
    connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
    connect(default_, &QPushButton::clicked, this, [this] { useDefault(); });
    // Kept hidden until showFor finds that the game takes a home folder.
    hide();
}

void HomePathFrame::showFor(const core::GameFolders& folders) {
    folders_ = folders;
    const core::GameProfile& game = folders.profile();
    // A profile whose homePathOption is off hides the frame and leaves the earlier texts as they
    // were, though folders_ is still updated.
    if (!*game.homePathOption) {
        hide();
        return;
    }
    const std::string name = game.gameName;
    setTitle(toQt(name + " Home Folder (" + game.homePathCvar + "):"));
    path_->setText(toQt(homeFolderOf(folders)));
    // A zero-width space after each separator gives the word-wrapping label a place to break.
    // "/a/b" shows the same but may wrap after either slash.
    QString where = toQt(folders.mainFolder);
    where.replace(QChar(platform::folderSeparator()),
                  QString(QChar(platform::folderSeparator())) + QChar(0x200B)); // a break may follow
    writes_->setText(toQt(name + " reads and writes its " + game.configFile +
                          ", its demos and the benchmark's files in:\n") +
                     where);
    const std::string ownHome = std::string("~") + platform::folderSeparator() + game.homeFolder;
    default_->setText(toQt("Use The Game's Own (" + ownHome + ")"));
    // Going back is offered only while a chosen path is in use; with none, the game already uses
    // its own.
    default_->setEnabled(!folders.homePath.empty());
    show();
}

void HomePathFrame::choose() {
    if (!folders_) return; // the frame is shown only for a located game
    const core::GameProfile& game = folders_->profile();
    std::string folder = dialogs_.chooseFolder(std::string(game.gameName) + " Home Folder (" +
                                                   game.homePathCvar + ")",
                                               homeFolderOf(*folders_));
    // Trailing separators are trimmed, but a lone root separator is kept because of the size
    // check. So "/data/home/" is checked and stored as "/data/home".
    while (folder.size() > 1 && folder.back() == platform::folderSeparator())
        folder.pop_back();
    // chooseFolder answers a cancelled dialog with an empty string; nothing changes then.
    if (folder.empty()) return;
    // A nonempty reason rejects the folder before anything is written.
    if (auto problem = locate::homePathProblem(folder); !problem.empty()) {
        core::tell(dialogs_, "\"" + folder + "\" cannot be " + game.gameName + "'s home folder: " +
                                 problem + ".\r\nThe home folder was not changed.");
        return;
    }
    std::string why;
    // If the write fails, the reason in why is shown and the set-up is not redone.
    if (!locate::rememberHomePath(appFolder_, folder, &why)) {
        core::tell(dialogs_, "Framewise could not write " + appFolder_ + locate::kHomePathFileName +
                                 ": " + why + ".\r\nThe home folder was not changed.");
        return;
    }
    setUpAgain();
}

void HomePathFrame::useDefault() {
    std::string why;
    // An empty path clears the remembered one, which is why the message speaks of removing the
    // file.
    if (!locate::rememberHomePath(appFolder_, {}, &why)) {
        core::tell(dialogs_, "Framewise could not remove " + appFolder_ +
                                 locate::kHomePathFileName + ": " + why +
                                 ".\r\nThe home folder was not changed.");
        return;
    }
    setUpAgain();
}

// The game's folders follow the home folder: the write folder and its demos.
void HomePathFrame::setUpAgain() {
    if (!folders_) return;
    core::GameNamedDialogs named(dialogs_, folders_->profile());
    auto setUp = locate::setUpGameFolder(appFolder_, named);
    // For any status other than Ready, changed_ is never called and the window keeps its current
    // folders.
    if (setUp.status != locate::SetUp::Status::Ready) return;
    // The new set-up is handed on as a proceeding located outcome, carrying the new folders and
    // demo list.
    locate::Outcome outcome;
    outcome.proceed = true;
    outcome.folders = std::move(setUp.folders);
    outcome.demos = std::move(setUp.demos);
    changed_(outcome);
}

#include "app/qt_dialogs.h"

#include "app/qt_text.h"
#include "core/game_profile.h"
#include "locate/locate.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton toQt(core::Answer a) {
    switch (a) {
    case core::Answer::Ok:
        return QMessageBox::Ok;
    case core::Answer::Yes:
        return QMessageBox::Yes;
    case core::Answer::No:
        return QMessageBox::No;
    case core::Answer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// The locator's dialog: a program, as ever, or a game install's folder. Opening a
// folder that holds a game's data (or that data folder) chooses it; any other
// folder is entered, as in every file dialog. Qt's own dialog, on every system:
// a system's dialog for files can give no folder.
class LocatorDialog : public QFileDialog {
  public:
    LocatorDialog(QWidget* parent, const QString& start, const QString& filters)
        : QFileDialog(parent, QString(), start, filters) {
        setObjectName(QStringLiteral("LocatorDialog"));
        setFileMode(QFileDialog::ExistingFile);
        setOption(QFileDialog::DontUseNativeDialog);
    }
    std::string chosenFolder;

  protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            if (auto folder =
                    locate::chosenInstallFolder(fromQt(QDir::toNativeSeparators(files.front())))) {
                chosenFolder = *folder;
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

int titleBarWidth(const QWidget& window, const QString& title) {
    // Title bars use the desktop's title font, at most about a fifth larger
    // than the widgets'; an icon and three buttons take some 160 pixels.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    return std::max(window.sizeHint().width(), text * 6 / 5 + 160);
}

core::Answer QtDialogs::message(const core::Message& m) {
    QMessageBox box(parent_);
    box.setWindowTitle(::toQt(m.title));
    box.setText(::toQt(m.text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(m.icon == core::Icon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon);
    switch (m.buttons) {
    case core::Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case core::Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case core::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(toQt(m.defaultButton));
    // The help file named by the lookup's confirmations is not shipped: F1 does nothing.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return core::Answer::Yes;
    case QMessageBox::No:
        return core::Answer::No;
    case QMessageBox::Cancel:
        return core::Answer::Cancel;
    case QMessageBox::Ok:
        return core::Answer::Ok;
    default:
        break;
    }
    // Closed with the window's close button: Qt reports the escape button.
    return m.buttons == core::Buttons::Ok ? core::Answer::Ok : core::Answer::No;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    QInputDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(::toQt(title));
    dialog.setLabelText(::toQt(prompt));
    dialog.setTextValue(::toQt(defaultText));
    // The window manager cuts a title wider than its window ("RESULT FIL... NT /
    // NOTE"): the box is made wide enough for its title, in the title bar's
    // font, beside the bar's icon and buttons.
    // The box takes its size from its layout, so its field is what is widened.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.contentsMargins() + (dialog.layout()
                                                                 ? dialog.layout()->contentsMargins()
                                                                 : QMargins());
        field->setMinimumWidth(titleBarWidth(dialog, dialog.windowTitle()) - margins.left() -
                               margins.right());
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    return fromQt(dialog.textValue());
}

std::string QtDialogs::openFile(core::FileDialog which, const std::string& filter) {
    std::string& last = lastChoice_[which];
    QString start = last.empty() ? QString() : QFileInfo(::toQt(last)).absolutePath();
    if (which != core::FileDialog::DIALOG_COD_FIND) {
        QString chosen = QFileDialog::getOpenFileName(parent_, QString(), start, ::toQt(filter));
        if (!chosen.isEmpty()) last = fromQt(QDir::toNativeSeparators(chosen));
        return last;
    }
    // The game's locator also takes the other games it knows: their program, or
    // for a game told by its data, the folder holding that data. Given the first
    // game's filter, every game is offered; given another game's (the window
    // started for that game), that game alone, in its own words.
    auto gameFilter = [](const core::GameProfile& game) {
        std::string text = std::string(game.gameName) + ": its program";
        if (game.recognisedByDataFolder)
            text += std::string(", or the folder holding ") + game.dataFolder;
        return text + " (" + game.program + ")";
    };
    std::string filters = filter;
    const core::GameProfile* named = nullptr;
    for (const core::GameProfile* game : core::gameProfiles())
        if (game != core::gameProfiles().front() &&
            core::forGame(*game, locate::kFinderFilter) == filter)
            named = game;
    if (named) {
        filters = gameFilter(*named);
    } else {
        for (const core::GameProfile* game : core::gameProfiles())
            if (game != core::gameProfiles().front()) filters += ";;" + gameFilter(*game);
    }
    LocatorDialog dialog(parent_, start, ::toQt(filters));
    if (dialog.exec() == QDialog::Accepted) {
        if (!dialog.chosenFolder.empty())
            last = dialog.chosenFolder;
        else if (!dialog.selectedFiles().isEmpty())
            last = fromQt(QDir::toNativeSeparators(dialog.selectedFiles().front()));
    }
    return last;
}

std::string QtDialogs::saveFile(const std::string& title, const std::string& filter,
                                const std::string& suggestedName) {
    QString start = ::toQt(suggestedName);
    if (!lastSaveFolder_.empty()) start = QDir(::toQt(lastSaveFolder_)).filePath(start);
    QString chosen = QFileDialog::getSaveFileName(parent_, ::toQt(title), start, ::toQt(filter));
    if (chosen.isEmpty()) return {};
    lastSaveFolder_ = fromQt(QFileInfo(chosen).absolutePath());
    return fromQt(QDir::toNativeSeparators(chosen));
}

std::string QtDialogs::chooseFolder(const std::string& title, const std::string& start) {
    QString chosen = QFileDialog::getExistingDirectory(parent_, ::toQt(title), ::toQt(start));
    return chosen.isEmpty() ? std::string() : fromQt(QDir::toNativeSeparators(chosen));
}

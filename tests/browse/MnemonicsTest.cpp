#include "ProgramUnderTest.h"
#include "QuietStart.h"
#include "browse/MainWindow.h"
#include "mail/MailAccountDialog.h"
#include "mail/MailWindow.h"
#include "shell/DialogForm.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// Alt and a letter: what a text marked with & answers to, or nothing.
QKeySequence mnemonicOf(const QString &text)
{
    return QKeySequence::mnemonic(text);
}

// The controls Alt reaches in a window as it shows now: buttons, labels that name a field, group
// titles and its menu bar's menus. Each with the text it shows.
// A calendar's month and year buttons are its own, and a number ("1" to "34") has no letter.
bool exempt(const QWidget *widget, const QString &text)
{
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (qobject_cast<const QCalendarWidget *>(up))
            return true;
    }
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

QList<QPair<QString, QKeySequence>> reachable(QWidget *window)
{
    QList<QPair<QString, QKeySequence>> found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->window() != window)
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (!exempt(button, button->text()))
                found.append({button->text(), mnemonicOf(button->text())});
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->buddy() && !exempt(label, label->text()))
                found.append({label->text(), mnemonicOf(label->text())});
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            found.append({group->title(), mnemonicOf(group->title())});
        } else if (auto *menus = qobject_cast<QMenuBar *>(widget)) {
            for (const QAction *menu : menus->actions())
                found.append({menu->text(), mnemonicOf(menu->text())});
        }
    }
    return found;
}

// Texts that answer to the same Alt key, and texts that answer to none.
QStringList faults(const QList<QPair<QString, QKeySequence>> &controls)
{
    QStringList found;
    QMap<QString, QString> taken;
    for (const auto &[text, keys] : controls) {
        if (keys.isEmpty()) {
            found << QStringLiteral("no mnemonic: \"%1\"").arg(text);
            continue;
        }
        const QString key = keys.toString();
        if (taken.contains(key))
            found << QStringLiteral("%1 for both \"%2\" and \"%3\"").arg(key, taken[key], text);
        taken.insert(key, text);
    }
    return found;
}

// The faults of each page of the window's tab widgets in turn, and of the window without them.
QStringList windowFaults(QWidget *window)
{
    QStringList found = faults(reachable(window));
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            found << faults(reachable(window));
        }
        tabs->setCurrentIndex(shown);
    }
    found.removeDuplicates();
    return found;
}

} // namespace

// Every button and field label of every dialog answers to an Alt key of its own.
class MnemonicsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachDialogHasItsOwnAltKeys_data();
    void eachDialogHasItsOwnAltKeys();

private:
    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<ProgramUnderTest> program_;
};

void MnemonicsTest::init()
{
    appDir_ = std::make_unique<QTemporaryDir>();
    writeQuietOptions(appDir_->path());
    Globals = TGlobals();
    program_ = std::make_unique<ProgramUnderTest>(appDir_->path());
}

void MnemonicsTest::cleanup()
{
    program_.reset();
    appDir_.reset();
}

void MnemonicsTest::eachDialogHasItsOwnAltKeys_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("account");
    QTest::newRow("settings") << int(TQuillmere1::SetConfDialog) << false;
    QTest::newRow("mail") << int(TQuillmere1::EMailDialog) << false;
    QTest::newRow("mail account") << int(TQuillmere1::EMailDialog) << true;
    QTest::newRow("address book") << int(TQuillmere1::MailAddrDialog) << false;
    QTest::newRow("list maintenance") << int(TQuillmere1::ListMainDialog) << false;
    QTest::newRow("add pages") << int(TQuillmere1::ListAddURLDialog) << false;
    QTest::newRow("find list") << int(TQuillmere1::FindListDialog) << false;
    QTest::newRow("run list") << int(TQuillmere1::ListRunDialog) << false;
    QTest::newRow("auto collect") << int(TQuillmere1::ListAutoDialog) << false;
    QTest::newRow("about") << int(TQuillmere1::AboutDialog) << false;
    QTest::newRow("quick tips") << int(TQuillmere1::QuikTipsDialog) << false;
    QTest::newRow("assign buttons") << int(TQuillmere1::SetBtnsDialog) << false;
}

void MnemonicsTest::eachDialogHasItsOwnAltKeys()
{
    QFETCH(int, slot);
    QFETCH(bool, account);
    QWidget *window = program_->window.dialog(TQuillmere1::DialogSlot(slot));
    QVERIFY(window);
    if (account)
        window = qobject_cast<TEMail1 *>(window)->accountDialog();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList found = windowFaults(window);
    window->hide();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
}

QTEST_MAIN(MnemonicsTest)
#include "MnemonicsTest.moc"

/*
 * Drives the mail window end to end against mail servers on the local host, as a user would, and
 * checks what the servers deliver and what the window shows. Each test first builds a Program: a
 * temporary folder, globals, program data, a ScriptedAsk, the window and a spy on its idle signal.
 * The ScriptedAsk supplies passwords, chosen files and Yes/No answers from queues and records
 * every error and question. The helpers run in a fixed order: program(), then show(), then
 * waitIdle() before acting, because showing starts the mailbox load. Sends are checked by
 * comparing a recipient's delivered files before and after, through waitDelivered and
 * deliveredSince. Receive tests write messages straight into a server mailbox with putInMailbox,
 * after clearing it.
 */
#include "mail/MailWindow.h"

#include "LoopbackMail.h"
#include "ScriptedAsk.h"
#include "UiEvents.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/PictureTable.h"
#include "app/ProgramData.h"
#include "controls/GlowButton.h"
#include "mail/EMailLog.h"
#include "mail/MailAccount.h"
#include "mail/MailAccountDialog.h"
#include "mail/MailMessages.h"
#include "mail/MailSession.h"
#include "mail/ZipMaker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>
#include <zip.h>

// The mail window against real servers on 127.0.0.1 (tests/mail/mail-servers.sh, started by
// CTest around this test), driven as a person would: keys to the focus widget, clicks on what
// is under the pointer, answers from a ScriptedAsk.
class MailWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sendsOneMessagePerAddress_data();
    void sendsOneMessagePerAddress();
    void zipOrSeparateFiles_data();
    void zipOrSeparateFiles();
    void logLinesOrderAndFile();
    void refusedRecipientStopsAndIsNamed();
    void receiveTreeShowUnpackOpenDelete();
    void faultsAreReportedWhileTheWindowRuns_data();
    void faultsAreReportedWhileTheWindowRuns();
    void zipNameChoices_data();
    void zipNameChoices();
    void derivedArchiveNames();
    void toAddressesListAndIndex();
    void noAccountAsksForOneAndKeepsNoPassword();
    void messageFileAttachmentListAndHelp();
    void hostileArchiveStaysInItsFolder();
    void fromIsTheUsersOwnAddress();
    void statusKeepsTheWindowAndDeleteClears();
    void hostileMessagesLeaveTheWindowWorking();
    void cancelStopsUnpackingAndLeavesNothing();

private:
    // Everything one test's window needs, kept alive together. Members are destroyed in reverse
    // order of declaration, so the spy and the window go before the ask, data and globals they
    // were built on.
    struct Program
    {
        // The program's data folder: the saved account, the EMail log and the files the tests make
        // all live here, and QTemporaryDir removes it with the Program.
        QTemporaryDir dir;
        TGlobals globals;
        std::unique_ptr<ProgramData> data;
        // Hands out queued passwords, files and answers, and records errors, questions, password
        // prompts and the windows asked over, for the tests to inspect.
        ScriptedAsk ask;
        std::unique_ptr<TEMail1> window;
        // Counts idle signals, so a test can wait for one command to end by comparing the count
        // before and after it.
        std::unique_ptr<QSignalSpy> idle;
    };
    MailAccount account(const QString &user) const;
    std::unique_ptr<Program> program(const QString &user, const QString &mode = "S",
                                     std::optional<MailAccount> acct = {});
    void show(Program &p);
    bool waitIdle(Program &p, int timeout = 30000);
    template <typename T> T *child(Program &p, const char *name);
    void click(QWidget *widget);
    void typeInto(QWidget *widget, const QString &text);
    QString makeFile(Program &p, const QString &relative, const QByteArray &bytes = "picture");
    QStringList deliveredFiles(const QString &user) const;
    bool waitDelivered(const QString &user, int count) const;
    QString deliveredSince(const QString &user, const QStringList &before) const;
    void putInMailbox(const QString &user, const QString &name, const QByteArray &message);

    // The running servers' ports, accounts, mail folder and delivered files, read once in
    // initTestCase and shared by every test.
    LoopbackMail servers_;
};

void MailWindowTest::initTestCase()
{
    // Set once for the whole run, before any program data or window exists.
    qputenv("QUILLMERE_NO_SECRET_STORE", "1");
    // A failure in initTestCase stops QtTest from running any test, so a missing server shows here
    // once and not as a timeout in each test.
    QVERIFY2(servers_.read(),
             "The test mail servers are not running (tests/mail/mail-servers.sh start failed)");
}

MailAccount MailWindowTest::account(const QString &user) const
{
    // The IMAP account of the given user on the local servers; program() saves it into the
    // Program's folder unless the test passes its own.
    return servers_.imapAccount(user);
}

// Builds a window for user in MailMode mode ("S" or "R" here) and returns nullptr when the folder
// or the account file cannot be made; every caller checks the result with QVERIFY.
std::unique_ptr<MailWindowTest::Program>
MailWindowTest::program(const QString &user, const QString &mode, std::optional<MailAccount> acct)
{
    auto p = std::make_unique<Program>();
    if (!p->dir.isValid())
        return nullptr;
    p->data = std::make_unique<ProgramData>(p->globals, p->dir.path());
    // Each network step gets ten seconds, below the 30-second waits most tests use, so a stalled
    // server comes back as a reported error; the fault test sets its own values.
    p->data->mailSession().setTimeout(10000);
    // A true result from save is taken as failure. value_or evaluates account(user) even when acct
    // holds a value.
    if (acct.value_or(account(user)).save(p->dir.path()))
        return nullptr;
    // Up to three password requests are answered with the user's password; the wrong-password case
    // clears this queue and puts in one other.
    for (int i = 0; i < 3; ++i)
        p->ask.passwords.enqueue(user + QStringLiteral("-secret"));
    // The user's own sending address; fromIsTheUsersOwnAddress clears it so the window has to ask
    // for it.
    p->globals.FromAddress = user + QStringLiteral("@quillmere.test");
    p->globals.MailMode = mode;
    p->window = std::make_unique<TEMail1>(*p->data, p->ask);
    // Attached straight after construction, so the spy counts every idle signal from the first
    // showing on.
    p->idle = std::make_unique<QSignalSpy>(p->window.get(), &TEMail1::idle);
    return p;
}

void MailWindowTest::show(Program &p)
{
    p.window->openModeless();
    // Both waits matter: click() and typeInto() check what is under the pointer and which widget
    // has focus, and both need the window exposed and active.
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
}

// Showing loads the mailbox; every command ends with idle, well or not.
bool MailWindowTest::waitIdle(Program &p, int timeout)
{
    // Polls isBusy rather than the idle count, so it returns at once when nothing is running;
    // false after timeout milliseconds.
    return QTest::qWaitFor([&] { return !p.window->isBusy(); }, timeout);
}

template <typename T> T *MailWindowTest::child(Program &p, const char *name)
{
    // Looked up by object name and type; nullptr when no such child exists.
    return p.window->findChild<T *>(QString::fromLatin1(name));
}

// A click lands on whatever is under the pointer at the widget's centre.
void MailWindowTest::click(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, widget->rect().center());
    // Asks the window which widget is really at that point, so a widget hidden behind another
    // fails the test with its name instead of taking a click no user could make.
    QWidget *target = window->childAt(at);
    QVERIFY2(target == widget || widget->isAncestorOf(target),
             qPrintable(QStringLiteral("%1 is covered").arg(widget->objectName())));
    // The click goes to the widget found, in its own coordinates, which may be a child such as the
    // line edit inside an editable combo box.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

void MailWindowTest::typeInto(QWidget *widget, const QString &text)
{
    click(widget);
    QWidget *focus = QApplication::focusWidget();
    // The focus may land on a child of the widget, as with an editable combo box.
    QVERIFY(focus == widget || widget->isAncestorOf(focus));
    // Select all, then Delete, clears what was there, so the typed text replaces the old text
    // rather than adding to it.
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Delete);
    QTest::keyClicks(focus, text);
}

QString MailWindowTest::makeFile(Program &p, const QString &relative, const QByteArray &bytes)
{
    // The file goes under the Program's folder, with its folders made first; the path comes back
    // even if the file could not be opened.
    const QString path = p.dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QStringList MailWindowTest::deliveredFiles(const QString &user) const
{
    return servers_.deliveredFiles(user);
}

// Delivery goes on after the server has taken the message.
bool MailWindowTest::waitDelivered(const QString &user, int count) const
{
    // Waits up to 20 seconds for the count, then looks again after 300 ms. Expecting 3 and seeing
    // 3 then 3 returns true; a fourth file arriving late makes it false, so a message delivered
    // twice is caught.
    return QTest::qWaitFor([&] { return deliveredFiles(user).size() == count; }, 20000) &&
           (QTest::qWait(300), deliveredFiles(user).size() == count);
}

// The one message delivered since the list before was taken. The mailbox's file names do not
// sort in delivery order (two in one second sort by their microseconds as text), so the last
// name need not be the newest message.
QString MailWindowTest::deliveredSince(const QString &user, const QStringList &before) const
{
    // Maildir file names gain a flags suffix after ':' when a message is moved or read, so only
    // the part before the first ':' names a message across both lists.
    const auto unique = [](const QString &path) {
        return QFileInfo(path).fileName().section(QLatin1Char(':'), 0, 0);
    };
    QSet<QString> old;
    for (const QString &path : before)
        old.insert(unique(path));
    QStringList added;
    for (const QString &path : deliveredFiles(user)) {
        if (!old.contains(unique(path)))
            added << path;
    }
    // An empty path when no file or more than one file is new; opening it then fails the caller's
    // QVERIFY.
    return added.size() == 1 ? added.first() : QString();
}

void MailWindowTest::putInMailbox(const QString &user, const QString &name,
                                  const QByteArray &message)
{
    // The user's maildir under the servers' mail folder, named by the full address.
    const QString box = servers_.mailDir + QStringLiteral("/mail/%1@quillmere.test").arg(user);
    // Each folder and the written file get the uid and gid of the system user named mail; a
    // failing chown, for example without the rights to give a file away, fails the test.
    const passwd *mail = getpwnam("mail");
    QVERIFY(mail);
    for (const QString &sub :
         {QString(), QStringLiteral("/cur"), QStringLiteral("/new"), QStringLiteral("/tmp")}) {
        // The maildir itself and its cur, new and tmp folders are made if missing, as a mailbox
        // cleared by an earlier test has none.
        QDir().mkpath(box + sub);
        QVERIFY(chown(QFile::encodeName(box + sub).constData(), mail->pw_uid, mail->pw_gid) == 0);
    }
    // name carries the subfolder: cur for a message already read, new for an unread one.
    QFile f(box + u'/' + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(message);
    f.close();
    QVERIFY(chown(QFile::encodeName(f.fileName()).constData(), mail->pw_uid, mail->pw_gid) == 0);
}

void MailWindowTest::sendsOneMessagePerAddress_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("receivers");
    QTest::addColumn<QStringList>("logged");
    // Each row gives the To text, the users whose mailbox must gain exactly one message, and the
    // addresses the log must list, in order.
    const QString d = "dave@quillmere.test", e = "erin@quillmere.test", f = "fred@quillmere.test";
    QTest::newRow("a;b;c") << d + ";" + e + ";" + f << QStringList{"dave", "erin", "fred"}
                           << QStringList{d, e, f};
    // An empty piece between two semicolons sends nothing and logs nothing.
    QTest::newRow("a;;c") << d + ";;" + f << QStringList{"dave"} << QStringList{d};
    // A trailing semicolon adds no recipient.
    QTest::newRow("a;") << d + ";" << QStringList{"dave"} << QStringList{d};
    // Only blanks: no message goes, so no idle is awaited and every mailbox keeps its count.
    QTest::newRow("blank") << "   " << QStringList{} << QStringList{};
    // The blank after the ";" goes nowhere: the message goes to the address without it, and the
    // log names it as it went.
    QTest::newRow("a; b") << d + "; " + e << QStringList{"dave", "erin"} << QStringList{d, e};
}

void MailWindowTest::sendsOneMessagePerAddress()
{
    QFETCH(QString, to);
    QFETCH(QStringList, receivers);
    QFETCH(QStringList, logged);
    auto p = program("anna");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    // Each user's delivered files before the send, so later checks count only what this send
    // added.
    QMap<QString, QStringList> before;
    for (const char *user : {"dave", "erin", "fred"})
        before[user] = deliveredFiles(user);

    typeInto(child<QComboBox>(*p, "CMBTOADR"), to);
    typeInto(child<QLineEdit>(*p, "Text3"), "Hello");
    // typeInto clears the message box and leaves focus in it; the two lines are then typed with a
    // Return between them.
    typeInto(child<QPlainTextEdit>(*p, "Text4"), "");
    QTest::keyClicks(QApplication::focusWidget(), "Line one");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "Line two");
    const QString file = makeFile(*p, "pics/one.jpg");
    // Added to the list directly, not through the file chooser, so no queued file answer is used.
    child<QListWidget>(*p, "ListBox1")->addItem(file);
    // Taken before the click, so the wait below needs an idle from this send and not from the
    // showing.
    const int idleBefore = p->idle->size();
    click(child<QWidget>(*p, "SendBtn"));
    // Rows with no receivers expect nothing to be sent, so no new idle is waited for.
    if (!receivers.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(p->idle->size() > idleBefore, 30000);
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));

    for (const char *user : {"dave", "erin", "fred"}) {
        // The count before plus one for a receiver: for row a;;c the first user expects one more
        // message and the other two none.
        const int expected =
            int(before[user].size()) + int(receivers.contains(QLatin1String(user)));
        // The user's name is the failure message.
        QVERIFY2(waitDelivered(user, expected), user);
    }
    QStringList logRecipients;
    // Log lines read "file - address - ...", so section 1 of " - " is the address: "x.jpg - y -
    // rest" gives "y".
    for (const QString &line : p->data->emailLog().entries())
        logRecipients << line.section(QStringLiteral(" - "), 1, 1);
    QCOMPARE(logRecipients, logged);
    for (const QString &user : receivers) {
        // The message this send delivered, found by name rather than by sort order.
        QFile last(deliveredSince(user, before[user]));
        QVERIFY(last.open(QIODevice::ReadOnly));
        const QByteArray raw = last.readAll();
        QVERIFY(raw.contains("Subject: Hello"));
        // The whole message text goes, not its first line only.
        QVERIFY2(raw.contains("Line one") && raw.contains("Line two"), raw.constData());
    }
}

void MailWindowTest::zipOrSeparateFiles_data()
{
    // Whether the files are packed into one archive or sent each as it stands.
    QTest::addColumn<bool>("omitZip");
    QTest::newRow("zipped") << false;
    QTest::newRow("omit zip") << true;
}

void MailWindowTest::zipOrSeparateFiles()
{
    QFETCH(bool, omitZip);
    auto p = program("anna");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    // Only what arrives after this list counts for this test.
    const QStringList before = deliveredFiles("gina");
    QStringList files{makeFile(*p, "one/a.jpg", "AAAA"), makeFile(*p, "two/b.jpg", "BBBB"),
                      makeFile(*p, "two/c.jpg", "CCCC")};
    // Each click on OpenAttBtn takes the next queued file, so three clicks add three files from
    // two folders.
    for (const QString &f : files) {
        p->ask.files.enqueue(f);
        click(child<QWidget>(*p, "OpenAttBtn"));
    }
    QCOMPARE(child<QListWidget>(*p, "ListBox1")->count(), 3);
    if (omitZip)
        click(child<QCheckBox>(*p, "CHKOMITZIP"));
    // The box starts unchecked; one click checks it.
    QCOMPARE(child<QCheckBox>(*p, "CHKOMITZIP")->isChecked(), omitZip);
    typeInto(child<QComboBox>(*p, "CMBTOADR"), "gina@quillmere.test");
    click(child<QWidget>(*p, "SendBtn"));
    // The log line marks that the send went through; the window must also be idle.
    QTRY_VERIFY_WITH_TIMEOUT(!p->window->isBusy() && !p->data->emailLog().entries().isEmpty(),
                             30000);
    QVERIFY(waitDelivered("gina", int(before.size()) + 1));
    QFile received(deliveredSince("gina", before));
    QVERIFY(received.open(QIODevice::ReadOnly));
    const QByteArray raw = received.readAll();
    // The archive is named after the first file, a.jpg, in that file's folder and with the
    // extension Zip.
    const QString zip = p->dir.filePath("one/a.Zip");
    // ZipFileName stays empty when the files go separately.
    QCOMPARE(p->window->ZipFileName.isEmpty(), omitZip);
    if (omitZip) {
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            QVERIFY2(raw.contains(name), name);
        QVERIFY(!raw.contains("a.Zip"));
        // No archive is made on disk when the files go separately.
        QVERIFY(!QFile::exists(zip));
        return;
    }
    QCOMPARE(p->window->ZipFileName, zip);
    QVERIFY(raw.contains("a.Zip"));
    QProcess unzip;
    // "unzip -Z1" lists one member name per line; the three files are stored by bare name, without
    // the two folders they came from.
    unzip.start("unzip", {"-Z1", zip});
    QVERIFY(unzip.waitForFinished());
    QCOMPARE(QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
}

void MailWindowTest::logLinesOrderAndFile()
{
    auto p = program("anna");
    QVERIFY(p);
    // A line in an older form is already in the log file; it is read in as the first entry, which
    // is why five entries are expected and mid(1) skips it.
    makeFile(*p, "EMail.Log", "an old line of another form\r\n");
    show(*p);
    QVERIFY(waitIdle(*p));
    const QString one = makeFile(*p, "pics/one.jpg"), two = makeFile(*p, "pics/two.jpg");
    auto *list = child<QListWidget>(*p, "ListBox1");
    list->addItems({one, two});
    // Checked directly, so each picture goes on its own and gets one log line per address.
    child<QCheckBox>(*p, "CHKOMITZIP")->setChecked(true);
    typeInto(child<QComboBox>(*p, "CMBTOADR"), "hugo@quillmere.test;ivy@quillmere.test");
    click(child<QWidget>(*p, "SendBtn"));
    // Two files times two addresses gives four new lines, plus the old one: five.
    QTRY_COMPARE_WITH_TIMEOUT(p->data->emailLog().entries().size(), 5, 30000);
    QStringList order;
    for (const QString &line : p->data->emailLog().entries().mid(1))
        order << line.section(" - ", 0, 1);
    // Grouped by file, then by address in the order of the To text.
    QCOMPARE(order, (QStringList{one + " - hugo@quillmere.test", one + " - ivy@quillmere.test",
                                 two + " - hugo@quillmere.test", two + " - ivy@quillmere.test"}));

    // Delete in the log list asks about that line; No keeps it, Yes removes it.
    click(child<QWidget>(*p, "EMLogBtn"));
    auto *log = child<QListView>(*p, "ListBox2");
    // EMLogBtn puts the log list in place of the attachment list.
    QVERIFY(log->isVisible() && !list->isVisible());
    click(log);
    // Selects the first row, the old line.
    log->setCurrentIndex(log->model()->index(0, 0));
    // No answer is queued, so the question is answered No, as the unchanged row count shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(p->ask.questions.last(),
             QString("Do You want to Delete the EMail Log - an old line of another form?"));
    QCOMPARE(log->model()->rowCount(), 5);
    // Queued before the second Delete, so that question is answered Yes.
    p->ask.answers.enqueue(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(log->model()->rowCount(), 4);

    // Closing writes the log; the next showing reads it back.
    p->window->close();
    QFile file(p->data->filePath("EMail.Log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Four lines, each ended by CR LF; the deleted old line is not written back.
    QCOMPARE(written.count("\r\n"), 4);
    // The file starts with the first send, not with the deleted line.
    QVERIFY(written.startsWith((one + " - hugo@quillmere.test - ").toUtf8()));
    // Emptying the list in memory shows that the next showing reads the entries from the file.
    p->data->emailLog().model()->setStringList({});
    show(*p);
    // Read during the showing itself, before the mailbox load is waited for.
    QCOMPARE(p->data->emailLog().entries().size(), 4);
    QVERIFY(waitIdle(*p));
}

void MailWindowTest::refusedRecipientStopsAndIsNamed()
{
    // A read message in the sender's own mailbox.
    putInMailbox("anna", "cur/1700000100.M1P1.test:2,S",
                 "From: bob@quillmere.test\r\nSubject: Hi\r\n\r\nText\r\n");
    auto p = program("anna");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    const int daveBefore = deliveredFiles("dave").size(),
              erinBefore = deliveredFiles("erin").size();
    const QString file = makeFile(*p, "pics/x.jpg");
    child<QListWidget>(*p, "ListBox1")->addItem(file);
    // The middle address is outside the servers' domain, so the server refuses it partway through
    // the list.
    typeInto(child<QComboBox>(*p, "CMBTOADR"),
             "dave@quillmere.test;stranger@elsewhere.test;erin@quillmere.test");
    click(child<QWidget>(*p, "SendBtn"));
    // A single error for the whole send: the refusal ends it.
    QTRY_COMPARE_WITH_TIMEOUT(p->ask.errors.size(), 1, 30000);
    QVERIFY(waitIdle(*p));
    const QString error = p->ask.errors.first();
    // The error names the refused address and carries the server's reply text.
    QVERIFY2(error.contains("stranger@elsewhere.test") && error.contains("Relay access denied"),
             qPrintable(error));
    // The recipient before the refusal got the message and is logged; nobody after it.
    QVERIFY(waitDelivered("dave", daveBefore + 1));
    QCOMPARE(deliveredFiles("erin").size(), erinBefore);
    QCOMPARE(p->data->emailLog().entries().size(), 1);
    // The log line names the file and the first receiver.
    QVERIFY(p->data->emailLog().entries().first().startsWith(file + " - dave@quillmere.test - "));

    // Forward reports its failure too (the mailbox holds a message, so Forward acts).
    QVERIFY(p->window->messages().MsgCount() > 0);
    typeInto(child<QComboBox>(*p, "CMBTOADR"), "nobody@elsewhere.test");
    click(child<QWidget>(*p, "ForwardBtn"));
    // A second error, this time from Forward.
    QTRY_COMPARE_WITH_TIMEOUT(p->ask.errors.size(), 2, 30000);
    // The error names the address Forward was refused for.
    QVERIFY2(p->ask.errors.last().contains("nobody@elsewhere.test"),
             qPrintable(p->ask.errors.last()));
}

namespace {

// A minimal message with CR LF line ends and a fixed To header, whatever mailbox it goes into. The
// tree lists it as "display name | subject", taken from the From header as given.
QByteArray plainMessage(const QByteArray &from, const QByteArray &subject, const QByteArray &text)
{
    return "From: " + from + "\r\nTo: jack@quillmere.test\r\nSubject: " + subject +
           "\r\nDate: Fri, 11 Dec 2026 10:00:00 +0000\r\n\r\n" + text + "\r\n";
}

// A multipart/mixed message: a text part, then one base64 part for each (name, bytes) pair, each
// named both as Content-Type name and as attachment filename.
QByteArray withAttachments(const QByteArray &subject,
                           const QList<QPair<QByteArray, QByteArray>> &files)
{
    QByteArray m =
        "From: Anna <anna@quillmere.test>\r\nTo: jack@quillmere.test\r\nSubject: " + subject +
        "\r\nDate: Fri, 11 Dec 2026 11:00:00 +0000\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"BOUND\"\r\n\r\n"
        "--BOUND\r\nContent-Type: text/plain\r\n\r\nSee the files\r\n";
    for (const auto &[name, bytes] : files)
        m += "--BOUND\r\nContent-Type: application/octet-stream; name=\"" + name +
             "\"\r\nContent-Disposition: attachment; filename=\"" + name +
             "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + bytes.toBase64() + "\r\n";
    // The closing boundary carries two trailing dashes, as MIME requires.
    return m + "--BOUND--\r\n";
}

QImage pictureOf(const QTreeWidgetItem *item)
{
    // The item's icon drawn at the table's size and brought to one pixel format, so QCOMPARE with
    // picture() compares pixels rather than formats.
    return item->icon(0)
        .pixmap(PictureTable::Size)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage picture(int number)
{
    // The table's picture in the same format as pictureOf gives.
    return PictureTable::image(PictureTable::MailPictures, number)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// A mailbox of three, the last one unread and carrying an archive of two pictures; the second
// carrying two pictures as they are.
void MailWindowTest::receiveTreeShowUnpackOpenDelete()
{
    // The mailbox starts empty: earlier runs against the same servers leave nothing behind.
    QDir(servers_.mailDir + "/mail/jack@quillmere.test").removeRecursively();
    // The archive's files are made here, outside the Program's folder, before the archive is
    // built.
    QTemporaryDir work;
    const QString a = work.filePath("a.jpg"), b = work.filePath("b.jpg");
    for (const QString &path : {a, b}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each file holds its own path as its content.
        f.write(path.toUtf8());
    }
    // ZipMaker reports success as false.
    QVERIFY(!ZipMaker::MakeZipFile({a, b}, work.filePath("photos.zip")));
    QFile zip(work.filePath("photos.zip"));
    QVERIFY(zip.open(QIODevice::ReadOnly));
    // Two messages in cur, read, and one in new, unread: only the third belongs under the UnRead
    // root.
    putInMailbox("jack", "cur/1700000001.M1P1.test:2,S",
                 plainMessage("Bob <bob@quillmere.test>", "First", "One"));
    putInMailbox("jack", "cur/1700000002.M2P1.test:2,S",
                 withAttachments("Second", {{"p1.jpg", "11"}, {"p2.jpg", "22"}}));
    putInMailbox("jack", "new/1700000003.M3P1.test",
                 withAttachments("Third", {{"photos.zip", zip.readAll()}}));

    // Records navigation requests; installed for the whole program and reset to nullptr at the end
    // of the test.
    RecordingNavigation navigation;
    setNavigation(&navigation);
    auto p = program("jack", "R");
    QVERIFY(p);
    // Opening a listed attachment is reported through openPageRequested.
    QSignalSpy opened(p->window.get(), &TEMail1::openPageRequested);
    show(*p);
    QVERIFY(waitIdle(*p));
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));

    auto *tree = child<QTreeWidget>(*p, "TreeView1");
    // The three roots are always there: InBox, UnRead and Sent Messages.
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("InBox"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QString("UnRead"));
    QCOMPARE(tree->topLevelItem(2)->text(0), QString("Sent Messages"));
    QTreeWidgetItem *inbox = tree->topLevelItem(0), *unread = tree->topLevelItem(1);
    QCOMPARE(inbox->childCount(), 3);
    QCOMPARE(unread->childCount(), 1);
    QCOMPARE(inbox->child(0)->text(0), QString("Bob | First"));
    QCOMPARE(unread->child(0)->text(0), QString("Anna | Third"));
    // Read and unread messages carry different pictures from the table.
    QCOMPARE(pictureOf(inbox->child(0)), picture(PictureTable::MessageNode));
    QCOMPARE(pictureOf(unread->child(0)), picture(PictureTable::UnreadMessage));
    // The Sent Messages root is current, while the newest message is the one shown.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(2));

    // The third message is shown and its archive unpacked beside it.
    auto *list = child<QListWidget>(*p, "ListBox1");
    // Text5 holds the full path of the received archive, saved under the program's Mail folder.
    auto *zipBox = child<QLineEdit>(*p, "Text5");
    QCOMPARE(child<QLineEdit>(*p, "Text3")->text(), QString("Third"));
    QCOMPARE(child<QLineEdit>(*p, "Text2")->text(), QString("anna@quillmere.test"));
    QCOMPARE(child<QComboBox>(*p, "CMBTOADR")->currentText(), QString("jack@quillmere.test"));
    QVERIFY(child<QLabel>(*p, "Label7")->text().endsWith(" - Attachments - "));
    QCOMPARE(QFileInfo(zipBox->text()).fileName(), QString("photos.zip"));
    QVERIFY(zipBox->text().startsWith(p->dir.path() + "/Mail/"));
    // For an archive the list shows member names only.
    QCOMPARE(QStringList({list->item(0)->text(), list->item(1)->text()}),
             (QStringList{"a.jpg", "b.jpg"}));
    // Members go into a folder next to the archive, named after it without its extension.
    const QString folder = QFileInfo(zipBox->text()).path() + "/photos";
    QCOMPARE(p->window->extractionFolder(), folder);
    QVERIFY(QFile::exists(folder + "/a.jpg") && QFile::exists(folder + "/b.jpg"));

    // Double click opens the picture by its full path.
    const QRect second = list->visualItemRect(list->item(1));
    // doubleClick goes to the viewport, where the list draws its items.
    doubleClick(list->viewport(), second.center());
    QCOMPARE(opened.size(), 1);
    // The request carries the full path in the extraction folder, although the list shows only the
    // name.
    QCOMPARE(opened.first().first().toString(), folder + "/b.jpg");

    // The second InBox child: two pictures listed with their full paths, an empty folder made.
    tree->scrollToItem(inbox->child(1));
    // Scrolled into view first, so the item's rectangle is on screen when clicked.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(inbox->child(1)).center());
    QVERIFY(waitIdle(*p));
    QCOMPARE(child<QLineEdit>(*p, "Text3")->text(), QString("Second"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(QFileInfo(list->item(0)->text()).fileName(), QString("p1.jpg"));
    QCOMPARE(QFileInfo(list->item(1)->text()).fileName(), QString("p2.jpg"));
    QVERIFY(QFileInfo(list->item(0)->text()).isAbsolute());
    // Plain attachments are listed by full path, and a folder named after the first one's base
    // name is also made.
    QVERIFY(QFileInfo(QFileInfo(list->item(0)->text()).path() + "/p1").isDir());

    // The InBox root changes nothing; the UnRead root and its child show the message already
    // shown.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(inbox).center());
    // A root has no message, so Text3 still shows the previous subject.
    QVERIFY(waitIdle(*p));
    QCOMPARE(child<QLineEdit>(*p, "Text3")->text(), QString("Second"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(unread).center());
    QVERIFY(waitIdle(*p));
    // A click on the UnRead root expands it.
    QVERIFY(unread->isExpanded());
    QCOMPARE(child<QLineEdit>(*p, "Text3")->text(), QString("Second"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(unread->child(0)).center());
    QVERIFY(waitIdle(*p));
    QCOMPARE(child<QLineEdit>(*p, "Text3")->text(), QString("Second"));

    // Delete on the UnRead child deletes that message, the third, and nothing else.
    QCOMPARE(tree->currentItem(), unread->child(0));
    // Queued before the key, so the delete question is answered Yes.
    p->ask.answers.enqueue(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // The question joins the sender's address and the subject with no separator.
    QCOMPARE(p->ask.questions.last(),
             QString("Do You want to Delete the Message - anna@quillmere.testThird?"));
    // The UnRead root empties and the InBox keeps the first two messages.
    QTRY_VERIFY_WITH_TIMEOUT(!p->window->isBusy() && unread->childCount() == 0, 15000);
    QCOMPARE(inbox->childCount(), 2);
    QCOMPARE(inbox->child(1)->text(0), QString("Anna | Second"));
    // Receiving again reloads from the server, so the deletion must have reached it and not only
    // the tree.
    click(child<QWidget>(*p, "RecvBtn"));
    QVERIFY(waitIdle(*p));
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));
    // The root is fetched again; the old pointer is not used after the reload.
    inbox = tree->topLevelItem(0);
    QCOMPARE(inbox->childCount(), 2);
    QCOMPARE(inbox->child(0)->text(0), QString("Bob | First"));
    QCOMPARE(inbox->child(1)->text(0), QString("Anna | Second"));
    // Saves a picture of the window when the environment names a folder for it.
    if (const QString shots = qEnvironmentVariable("QUILLMERE_SHOTS"); !shots.isEmpty())
        p->window->grab().save(shots + "/mail-window-test-receive.png");
    // Reset so no later test records into this object after it is gone.
    setNavigation(nullptr);
}

void MailWindowTest::faultsAreReportedWhileTheWindowRuns_data()
{
    // The fault each row sets up and the text its single error must contain; an empty text means
    // no error and a Cancelled status.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wrong password") << "password"
                                    << "refused the user name or password";
    QTest::newRow("server not running") << "down"
                                        << "Could not sign on";
    QTest::newRow("server never answers") << "silent"
                                          << "did not answer within";
    QTest::newRow("cancelled while waiting") << "cancel"
                                             << "";
}

void MailWindowTest::faultsAreReportedWhileTheWindowRuns()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    // Accepts connections and never sends anything, so sign-on waits for a greeting that never
    // comes.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // Tells when the window has connected, so the Cancel row can click while the network wait is
    // under way.
    QSignalSpy reached(&silent, &QTcpServer::newConnection);
    MailAccount a = account("anna");
    if (fault == "down") {
        // A port that was listening is free again once probe goes at the end of this block, so
        // nothing answers there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The account's incoming port is pointed at the port just closed.
        a.incomingPort = probe.serverPort();
    } else if (fault == "silent" || fault == "cancel") {
        // Both rows sign on to the silent server.
        a.incomingPort = silent.serverPort();
    }
    auto p = program("anna", "R", a);
    QVERIFY(p);
    if (fault == "password") {
        // The three right passwords are replaced by one wrong one.
        p->ask.passwords.clear();
        p->ask.passwords.enqueue("not-the-password");
    }
    // Cancel gets 60 s so only the click can end its wait; silent gets 2 s so its timeout comes
    // quickly; the others get 8 s.
    p->data->mailSession().setTimeout(fault == "cancel" ? 60000 : fault == "silent" ? 2000 : 8000);

    // A 20 ms timer on the same thread as the window: its longest gap shows whether that thread
    // stopped while waiting on the network.
    int beats = 0, longestGap = 0;
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, int(sinceBeat.restart()));
        ++beats;
        // Each beat also asks the window to repaint.
        p->window->update();
    });
    QElapsedTimer clock;
    clock.start();
    sinceBeat.start();
    heartbeat.start(20);
    show(*p);
    auto *cancel = child<QPushButton>(*p, "CancelBtn");
    if (fault == "silent" || fault == "cancel") {
        // Just after showing, the waiting cases are still busy, with the progress bar and Cancel
        // shown.
        QVERIFY(p->window->isBusy());
        QVERIFY(child<QWidget>(*p, "Progress1")->isVisible());
        QVERIFY(cancel->isVisible());
    }
    if (fault == "cancel") {
        // Cancelled once the step waits on the network for the server's greeting.
        QTRY_VERIFY_WITH_TIMEOUT(!reached.isEmpty(), 5000);
        click(cancel);
    }
    QVERIFY(waitIdle(*p, 15000));
    heartbeat.stop();
    if (expected.isEmpty()) {
        QVERIFY(p->ask.errors.isEmpty());
        QCOMPARE(child<QLabel>(*p, "StatusText")->text(), QString("Cancelled."));
        // Well inside the 60 s timeout: the click, not the timeout, ended the wait.
        QVERIFY(clock.elapsed() < 5000);
    } else {
        QCOMPARE(p->ask.errors.size(), 1);
        QVERIFY2(p->ask.errors.first().contains(expected), qPrintable(p->ask.errors.first()));
        // Even the 8 s timeout ends within 10 s.
        QVERIFY(clock.elapsed() < 10000);
    }
    QVERIFY(!cancel->isVisible());
    // The user interface thread ran on through the wait.
    if (fault == "silent")
        QVERIFY(beats > 40);
    // No gap of a second or more between beats, in any row.
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    // Only the roots are there; the window takes the next command.
    QCOMPARE(child<QTreeWidget>(*p, "TreeView1")->topLevelItemCount(), 3);
    // -1: no session stays open after the fault.
    QCOMPARE(p->window->OpenSessionId(), -1);
    // RecvBtn is enabled again, so another command can be given.
    QVERIFY(child<QWidget>(*p, "RecvBtn")->isEnabled());
}

void MailWindowTest::zipNameChoices_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("zipName");
    // The chooser's answer and the archive name taken from it: .zip in any case is kept, anything
    // else gains .Zip, so send.tar becomes send.tar.Zip.
    QTest::newRow("zip extension") << "/x/send.zip"
                                   << "/x/send.zip";
    QTest::newRow("upper case") << "/x/send.ZIP"
                                << "/x/send.ZIP";
    QTest::newRow("no extension") << "/x/send"
                                  << "/x/send.Zip";
    QTest::newRow("other extension") << "/x/send.tar"
                                     << "/x/send.tar.Zip";
}

void MailWindowTest::zipNameChoices()
{
    QFETCH(QString, chosen);
    QFETCH(QString, zipName);
    auto p = program("anna");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    // The chooser opened by the double click takes this queued answer.
    p->ask.files.enqueue(chosen);
    auto *zipBox = child<QLineEdit>(*p, "Text5");
    // A double click on the archive box opens the chooser.
    doubleClick(zipBox, zipBox->rect().center());
    QCOMPARE(zipBox->text(), zipName);
    // The box and ZipFileName agree.
    QCOMPARE(p->window->ZipFileName, zipName);
}

// The archive is named from the first file's name, not its folders, and never replaces a file
// on the attachment list.
void MailWindowTest::derivedArchiveNames()
{
    auto p = program("anna");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    // The folder name holds a dot; the archive name comes from pic.jpg, giving pic.Zip inside that
    // folder.
    const QString first = makeFile(*p, "My.Docs/pic.jpg");
    child<QListWidget>(*p, "ListBox1")->addItem(first);
    typeInto(child<QComboBox>(*p, "CMBTOADR"), "fred@quillmere.test");
    const int before = p->data->emailLog().entries().size();
    click(child<QWidget>(*p, "SendBtn"));
    // One new log line for the one file and address.
    QTRY_COMPARE_WITH_TIMEOUT(p->data->emailLog().entries().size(), before + 1, 30000);
    QCOMPARE(p->window->ZipFileName, p->dir.filePath("My.Docs/pic.Zip"));
    QVERIFY(QFile::exists(p->dir.filePath("My.Docs/pic.Zip")));
    QVERIFY(!QFile::exists(p->dir.filePath("My.Zip")));

    // A second window on its own fresh folder, for the name clash.
    auto q = program("anna");
    QVERIFY(q);
    show(*q);
    QVERIFY(waitIdle(*q));
    const QString bare = makeFile(*q, "pics/photo", "PHOTO");
    // A file already named photo.Zip, and on the list, so the archive is named photo (2).Zip
    // instead.
    const QString clash = makeFile(*q, "pics/photo.Zip", "NOT AN ARCHIVE");
    child<QListWidget>(*q, "ListBox1")->addItems({bare, clash});
    typeInto(child<QComboBox>(*q, "CMBTOADR"), "fred@quillmere.test");
    click(child<QWidget>(*q, "SendBtn"));
    // Two log lines, one for each listed file.
    QTRY_COMPARE_WITH_TIMEOUT(q->data->emailLog().entries().size(), 2, 30000);
    QCOMPARE(q->window->ZipFileName, q->dir.filePath("pics/photo (2).Zip"));
    QFile kept(clash);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The listed file keeps its own bytes.
    QCOMPARE(kept.readAll(), QByteArray("NOT AN ARCHIVE"));
}

void MailWindowTest::toAddressesListAndIndex()
{
    auto p = program("anna");
    QVERIFY(p);
    // Slots of the saved To address list; the blank slot is not listed.
    p->globals.ToAddresses[0] = "x@quillmere.test";
    p->globals.ToAddresses[3] = "  ";
    p->globals.ToAddresses[5] = "Y@quillmere.test";
    show(*p);
    QVERIFY(waitIdle(*p));
    p->window->close();
    show(*p);
    QVERIFY(waitIdle(*p));
    auto *to = child<QComboBox>(*p, "CMBTOADR");
    // One entry each for the two addresses that are not blank.
    QCOMPARE(to->count(), 2); // shown twice, listed once
    // No address is chosen on showing.
    QCOMPARE(to->currentText(), QString());

    // Each row gives the To text, the address asked for and the expected result. The index is
    // one-based and ignores case and blanks, a missing address gives -1, an empty one 0, and
    // "9999" gives the number of addresses: 2 for "a;b;", whose trailing empty piece is not
    // counted.
    const struct
    {
        const char *toText;
        const char *address;
        int index;
    } rows[] = {{"a;b;", "9999", 2}, {"a;b", "B", 2}, {"a;b", "x", -1},
                {"a;b", "", 0},      {"", "9999", 0}, {"a; b", " B", 2}};
    for (const auto &row : rows) {
        to->setEditText(row.toText);
        // The To text names the row that fails.
        QVERIFY2(p->window->ToAddressIndex(row.address) == row.index, row.toText);
    }
    QStringList many;
    // A To text of 150 addresses: both the count and the position of the last come out as 150.
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("p%1@quillmere.test").arg(i);
    to->setEditText(many.join(';'));
    QCOMPARE(p->window->ToAddressIndex("9999"), 150);
    QCOMPARE(p->window->ToAddressIndex("P149@quillmere.test"), 150);

    // Add All appends what is not there yet; choosing from the list only fills the To text.
    to->setEditText("y@quillmere.test");
    // With y already there only x is added, since the saved Y matches y when case is ignored.
    click(child<QWidget>(*p, "AllToBtn"));
    QCOMPARE(to->currentText(), QString("y@quillmere.test;x@quillmere.test"));
    to->setEditText(QString());
    click(child<QWidget>(*p, "AllToBtn"));
    // From an empty To text, both saved addresses in list order, joined by ';'.
    QCOMPARE(to->currentText(), QString("x@quillmere.test;Y@quillmere.test"));
    const int idleBefore = p->idle->size();
    to->setFocus();
    // Down picks from the list; no command starts, so the idle count stays the same.
    QTest::keyClick(to, Qt::Key_Down);
    QVERIFY(!p->window->isBusy());
    QCOMPARE(p->idle->size(), idleBefore);
}

// With no account the sign-on asks for one; the password goes to the password store only.
void MailWindowTest::noAccountAsksForOneAndKeepsNoPassword()
{
    auto p = program("anna");
    QVERIFY(p);
    // With the saved account removed, sign-on opens the account dialog.
    QVERIFY(QFile::remove(MailAccount::path(p->dir.path())));
    // The dialog is modal: it is filled from the event loop it runs, as a person would.
    bool filled = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        TMailAcct1 *dialog = p->window->accountDialog();
        // Acts only once, and only when the dialog is up and active, so the keys go to it.
        if (filled || !dialog->isVisible() || QApplication::activeWindow() != dialog)
            return;
        filled = true;
        auto field = [&](const char *name) { return dialog->findChild<QWidget *>(name); };
        typeInto(field("InHost"), "127.0.0.1");
        typeInto(field("UserName"), "anna@quillmere.test");
        typeInto(field("InPort"), QString::number(servers_.imapPort));
        typeInto(field("OutHost"), "127.0.0.1");
        typeInto(field("OutPort"), QString::number(servers_.smtpPort));
        // Both security boxes are set to their first choice and the outgoing login is turned off.
        dialog->findChild<QComboBox *>("InSecurity")->setCurrentIndex(0);
        dialog->findChild<QComboBox *>("OutSecurity")->setCurrentIndex(0);
        dialog->findChild<QCheckBox *>("OutLogin")->setChecked(false);
        // Return on the focused field accepts the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    poll.start(50);
    show(*p);
    QVERIFY(QTest::qWaitFor([&] { return filled; }, 10000));
    QVERIFY(waitIdle(*p));
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));
    // One password prompt, naming the user.
    QCOMPARE(p->ask.passwordPrompts.size(), 1);
    QVERIFY(p->ask.passwordPrompts.first().contains("anna@quillmere.test"));
    // A positive id: a session is open after the dialog.
    QVERIFY(p->window->OpenSessionId() > 0);
    const MailAccount saved = MailAccount::load(p->dir.path());
    // The account entered in the dialog was saved.
    QCOMPARE(saved.incomingPort, servers_.imapPort);
    QCOMPARE(saved.userName, QString("anna@quillmere.test"));
    // Every file under the program's folder, the saved account included, is searched for the
    // password the ScriptedAsk handed out.
    QDirIterator it(p->dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().contains("anna-secret"), qPrintable(f.fileName()));
    }
}

// The message text from a file, the attachment list's Delete question, receive mode emptying the
// list, and the Help button.
void MailWindowTest::messageFileAttachmentListAndHelp()
{
    RecordingNavigation navigation;
    setNavigation(&navigation);
    auto p = program("anna");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    // A file written on Windows: CR LF and a Windows-1252 byte.
    p->ask.files.enqueue(makeFile(*p, "note.txt", "Caf\xe9 at noon\r\nSecond line\r\n"));
    // The text is read as Windows-1252 and CR LF becomes LF, so the byte 0xE9 shows as é.
    click(child<QWidget>(*p, "OpnMsgBtn"));
    QCOMPARE(child<QPlainTextEdit>(*p, "Text4")->toPlainText(),
             QString::fromUtf8("Caf\u00e9 at noon\nSecond line\n"));

    const QString file = makeFile(*p, "pics/one.jpg");
    p->ask.files.enqueue(file);
    click(child<QWidget>(*p, "OpenAttBtn"));
    auto *list = child<QListWidget>(*p, "ListBox1");
    QCOMPARE(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    // No answer is queued, so the first Delete keeps the attachment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(p->ask.questions.last(), "Do You want to Delete the Attachment - " + file + "?");
    QCOMPARE(list->count(), 1);
    p->ask.answers.enqueue(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(list->count(), 0);

    list->addItem(file);
    // SRModeBtn switches between sending and receiving; its text names the current mode, with &
    // marking the shortcut letter.
    auto *mode = child<QAbstractButton>(*p, "SRModeBtn");
    QCOMPARE(mode->text(), QString("Se&nd"));
    click(mode);
    QVERIFY(waitIdle(*p));
    QCOMPARE(mode->text(), QString("Rec&v"));
    // Receive mode empties the attachment list and disables adding files.
    QCOMPARE(list->count(), 0);
    QVERIFY(!child<QWidget>(*p, "OpenAttBtn")->isEnabled());

    click(child<QWidget>(*p, "HelpBtn"));
    // Help asks the navigation for the page's file name.
    QCOMPARE(navigation.help, QStringList{"sending files over the internet.htm"});

    // The message column follows the window's width, from the label column's edge (as wide as
    // the labels' type needs) to 6 pixels short of the panel's; heights stay.
    auto *text = child<QPlainTextEdit>(*p, "Text4");
    p->window->resize(p->window->width() + 120, p->window->height() + 40);
    QTRY_COMPARE(text->width(), child<QWidget>(*p, "Frame1")->width() - text->x() - 6);
    QVERIFY(text->x() >=
            child<QWidget>(*p, "Label2")->x() + child<QWidget>(*p, "Label2")->sizeHint().width());
    // 137 pixels: the message box keeps its height through the resize.
    QCOMPARE(text->height(), 137);
    // The attachment list takes the same width as the message box.
    QCOMPARE(list->width(), text->width());
    setNavigation(nullptr);
}

// An archive from a stranger: members that climb out of the folder or name an absolute path
// are left out and said so; the rest is unpacked and listed.
void MailWindowTest::hostileArchiveStaysInItsFolder()
{
    // The mailbox starts empty, so only this test's message is in it.
    QDir(servers_.mailDir + "/mail/kim@quillmere.test").removeRecursively();
    QTemporaryDir work;
    const QString outside = work.filePath("escaped.txt");
    const QString zipPath = work.filePath("trick.zip");
    int code = 0;
    // Built with libzip directly, which writes the member names as given.
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(z);
    const QByteArray absolute = QFile::encodeName(outside);
    // One name climbs out with ../, one is the absolute path of a file in work, and one is plain.
    const QList<QByteArray> names{"../escaped.txt", absolute, "good.txt"};
    // The same four bytes for every member; sizeof minus 1 leaves out the terminating zero.
    static const char data[] = "data";
    for (const QByteArray &name : names) {
        zip_source_t *source = zip_source_buffer(z, data, sizeof data - 1, 0);
        QVERIFY(zip_file_add(z, name.constData(), source, ZIP_FL_ENC_RAW) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
    QFile zip(zipPath);
    QVERIFY(zip.open(QIODevice::ReadOnly));
    putInMailbox("kim", "new/1700000010.M1P1.test",
                 withAttachments("Trick", {{"trick.zip", zip.readAll()}}));

    auto p = program("kim", "R");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));
    auto *list = child<QListWidget>(*p, "ListBox1");
    QCOMPARE(list->count(), 1);
    // Only the plain member is unpacked and listed.
    QCOMPARE(list->item(0)->text(), QString("good.txt"));
    const QString folder = p->window->extractionFolder();
    QVERIFY(folder.endsWith("/trick"));
    // Neither escape lands: nothing at the absolute path and nothing beside the extraction folder.
    QVERIFY(!QFile::exists(outside));
    QVERIFY(!QFile::exists(QFileInfo(folder).path() + "/escaped.txt"));
    // The status names what was left out.
    QVERIFY(child<QLabel>(*p, "StatusText")->text().startsWith("Left out of the Zip File: "));
}

// The From box shows the sender while reading and the user's own address while writing; what
// goes out carries the user's address, asked for when blank, never the sender shown before.
void MailWindowTest::fromIsTheUsersOwnAddress()
{
    // The mailbox starts empty, holding only the message put in below.
    QDir(servers_.mailDir + "/mail/nina@quillmere.test").removeRecursively();
    putInMailbox("nina", "new/1700000020.M1P1.test",
                 plainMessage("Big <big@example.org>", "Offer", "Buy now"));
    auto p = program("nina", "R");
    QVERIFY(p);
    // No own address, so sending has to ask for one.
    p->globals.FromAddress.clear();
    show(*p);
    QVERIFY(waitIdle(*p));
    // The password was asked over the mail window, which stays on top.
    QVERIFY(!p->ask.askedOver.isEmpty());
    QCOMPARE(p->ask.askedOver.first(), p->window.get());
    auto *from = child<QLineEdit>(*p, "Text2");
    // In receive mode the From box shows the sender's bare address, without the display name.
    QCOMPARE(from->text(), QString("big@example.org"));
    // Nothing is reported after a normal load.
    QCOMPARE(child<QLabel>(*p, "StatusText")->text(), QString());

    click(child<QWidget>(*p, "SRModeBtn"));
    // Send mode empties From, as the own address is blank.
    QCOMPARE(from->text(), QString());
    const QStringList before = deliveredFiles("dave");
    typeInto(child<QComboBox>(*p, "CMBTOADR"), "dave@quillmere.test");
    typeInto(child<QLineEdit>(*p, "Text3"), "Mine");
    // The blank address is asked for in the account dialog, over this window.
    bool filled = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        TMailAcct1 *dialog = p->window->accountDialog();
        if (filled || !dialog->isVisible() || QApplication::activeWindow() != dialog)
            return;
        filled = true;
        // Only the own address is filled in; Return accepts the dialog.
        typeInto(dialog->findChild<QWidget *>("FromAddr"), "Nina.Own@quillmere.test");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    poll.start(50);
    click(child<QWidget>(*p, "SendBtn"));
    QVERIFY(QTest::qWaitFor([&] { return filled; }, 10000));
    // More than one idle: the first comes from showing, at least one more from the send.
    QTRY_VERIFY_WITH_TIMEOUT(!p->window->isBusy() && p->idle->size() > 1, 30000);
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));
    // The address typed in the dialog is kept in the globals.
    QCOMPARE(p->globals.FromAddress, QString("Nina.Own@quillmere.test"));
    QCOMPARE(child<QLabel>(*p, "StatusText")->text(), QString("Sent to dave@quillmere.test."));
    QVERIFY(waitDelivered("dave", before.size() + 1));
    QFile raw(deliveredSince("dave", before));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray message = raw.readAll();
    QByteArray fromLine;
    // Any line starting with "From:" is taken, the last one winning.
    for (const QByteArray &line : message.split('\n')) {
        if (line.startsWith("From:"))
            fromLine = line;
    }
    QVERIFY2(fromLine.contains("<Nina.Own@quillmere.test>"), message.left(500).constData());
    QVERIFY(!message.contains("big@example.org"));
    // Writing the next message shows the address now set.
    click(child<QWidget>(*p, "SRModeBtn"));
    click(child<QWidget>(*p, "SRModeBtn"));
    QCOMPARE(from->text(), QString("Nina.Own@quillmere.test"));
}

// A long refusal leaves the window its size, cut where the status line draws it and whole in its
// tip; the count of one message is singular; a deleted message leaves no fields behind.
void MailWindowTest::statusKeepsTheWindowAndDeleteClears()
{
    QDir(servers_.mailDir + "/mail/otto@quillmere.test").removeRecursively();
    putInMailbox("otto", "new/1700000030.M1P1.test",
                 plainMessage("Bob <bob@quillmere.test>", "Only", "The one message"));
    auto p = program("otto", "R");
    QVERIFY(p);
    show(*p);
    QVERIFY(waitIdle(*p));
    QCOMPARE(child<QLineEdit>(*p, "Text3")->text(), QString("Only"));
    // Taken before the failing send, for the size check after it.
    const int width = p->window->width();

    click(child<QWidget>(*p, "SRModeBtn"));
    auto *status = child<QLabel>(*p, "StatusText");
    // A 300-letter name in another domain: refused, with an error long enough to overflow the
    // status line.
    const QString stranger = QString(300, u'x') + "@elsewhere.test";
    typeInto(child<QComboBox>(*p, "CMBTOADR"), stranger);
    click(child<QWidget>(*p, "SendBtn"));
    QTRY_COMPARE_WITH_TIMEOUT(p->ask.errors.size(), 1, 30000);
    QVERIFY(waitIdle(*p));
    // Lets the pending layout run before the geometry checks.
    QApplication::processEvents();
    QCOMPARE(p->window->width(), width);
    QVERIFY(status->text().contains(stranger) && status->toolTip() == status->text());
    // The text is wider than the label: it is cut where drawn, while the tooltip holds it whole.
    QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) > status->width());
    // AcctBtn still fits inside the status row's parent.
    QVERIFY(child<QWidget>(*p, "AcctBtn")->geometry().right() <= status->parentWidget()->width());

    // Receive mode: the one message is counted as one and shown; Delete takes its fields along.
    click(child<QWidget>(*p, "RecvBtn"));
    QVERIFY(waitIdle(*p));
    auto *tree = child<QTreeWidget>(*p, "TreeView1");
    QTreeWidgetItem *inbox = tree->topLevelItem(0);
    // After RecvBtn the tree holds the one message.
    QCOMPARE(inbox->childCount(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(inbox->child(0)).center());
    QVERIFY(waitIdle(*p));
    QCOMPARE(child<QLineEdit>(*p, "Text3")->text(), QString("Only"));
    p->ask.answers.enqueue(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTRY_VERIFY_WITH_TIMEOUT(!p->window->isBusy() && inbox->childCount() == 0, 15000);
    // Each field of the deleted message is emptied.
    for (const char *field : {"Text2", "Text3", "Text5"})
        QVERIFY2(child<QLineEdit>(*p, field)->text().isEmpty(), field);
    QVERIFY(child<QPlainTextEdit>(*p, "Text4")->toPlainText().isEmpty());
    QVERIFY(child<QComboBox>(*p, "CMBTOADR")->currentText().isEmpty());

    // Shown in send mode the window counts the mailbox: one message is one.
    putInMailbox("otto", "new/1700000031.M2P1.test",
                 plainMessage("Bob <bob@quillmere.test>", "Again", "One more"));
    // Closed and shown again in send mode with a new message waiting.
    p->window->close();
    p->globals.MailMode = "S";
    show(*p);
    QVERIFY(waitIdle(*p));
    // The count reads "1 message." with the singular.
    QCOMPARE(status->text(), QString("1 message."));
}

namespace {

// Parts nested depth deep: the message that once took the whole program down.
QByteArray nestedMessage(int depth)
{
    // top opens one multipart per level, each declaring its own boundary and starting its first
    // part; bottom closes them innermost first, since each close is prepended. For depth 2, n0
    // opens, then n1 inside it, and bottom closes n1 before n0.
    QByteArray top, bottom;
    for (int i = 0; i < depth; ++i) {
        const QByteArray b = "n" + QByteArray::number(i);
        top += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n--" + b + "\r\n";
        bottom.prepend("\r\n--" + b + "--\r\n");
    }
    // The headers, then the chain of parts down to a text part reading bottom, then the closings.
    return "From: Nester <nester@quillmere.test>\r\nTo: kim@quillmere.test\r\nSubject: deep\r\n"
           "Date: Fri, 11 Dec 2026 09:00:00 +0000\r\nMIME-Version: 1.0\r\n" +
           top + "Content-Type: text/plain\r\n\r\nbottom" + bottom;
}

// An archive as a stranger's program makes it: two members of one name, one encrypted.
QByteArray awkwardArchive(const QString &path)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    static const char first[] = "first", second[] = "second", hidden[] = "hidden";
    // Adds a member from static data: with freep 0 libzip keeps only a pointer and reads it at
    // zip_close, so the data must live until then.
    const auto add = [z](const char *name, const char *data, size_t size) {
        return zip_file_add(z, name, zip_source_buffer(z, data, size, 0), ZIP_FL_ENC_RAW);
    };
    add("a.txt", first, sizeof first - 1);
    // Added under a different name so libzip takes it; the bytes are renamed below, so two members
    // share one name.
    add("a.tx#", second, sizeof second - 1);
    // The third member is AES-256 encrypted; add returns its index.
    zip_file_set_encryption(z, zip_uint64_t(add("secret.txt", hidden, sizeof hidden - 1)),
                            ZIP_EM_AES_256, "password");
    zip_close(z);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // replace changes every occurrence, local headers and central directory alike; both names have
    // the same length, so no offset moves.
    return f.readAll().replace("a.tx#", "a.txt");
}

// Zeros that unpack to size bytes: long enough to unpack that a Cancel lands during it.
QByteArray zerosArchive(const QString &path, qint64 size)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // One megabyte of zeros shared by every member: size / 1 MiB members, 500 for the 500 MiB
    // asked below.
    const QByteArray block(1024 * 1024, '\0');
    for (int i = 0; i < size / block.size(); ++i) {
        const QByteArray name = "zeros" + QByteArray::number(i) + ".bin";
        // Flags 0 means default compression, so the zeros pack small but unpack to the full size.
        zip_file_add(z, name.constData(),
                     zip_source_buffer(z, block.constData(), zip_uint64_t(block.size()), 0), 0);
    }
    zip_close(z);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void MailWindowTest::hostileMessagesLeaveTheWindowWorking()
{
    QDir(servers_.mailDir + "/mail/kim@quillmere.test").removeRecursively();
    QTemporaryDir work;
    // Two million bytes of subject.
    const QByteArray longSubject = QByteArray(2'000'000, 'x');
    // 5000 levels of nested parts.
    putInMailbox("kim", "new/1700000020.M1P1.test", nestedMessage(5000));
    putInMailbox("kim", "new/1700000021.M1P1.test",
                 plainMessage("Long <long@quillmere.test>", longSubject, "text"));
    putInMailbox(
        "kim", "new/1700000022.M1P1.test",
        withAttachments("Awkward", {{"awkward.zip", awkwardArchive(work.filePath("a.zip"))}}));

    auto p = program("kim", "R");
    QVERIFY(p);
    // How long the window's thread goes without turning its event loop, for the record.
    QElapsedTimer sinceTick;
    // Written to the log only; no check rests on it.
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(5);
    show(*p);
    QVERIFY(waitIdle(*p));
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));
    qInfo("longest wait of the window's thread while receiving: %lld ms", longestGap);

    // The archive: both files of one name kept, the encrypted one named with its reason.
    auto *list = child<QListWidget>(*p, "ListBox1");
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    // The second member of one name is unpacked as "a (2).txt", listed before "a.txt".
    QCOMPARE(listed, (QStringList{"a (2).txt", "a.txt"}));
    const QString status = child<QLabel>(*p, "StatusText")->text();
    QVERIFY2(status.contains("secret.txt: it is encrypted, and no password is known for it") &&
                 status.contains("a.txt: a second file of that name, unpacked as a (2).txt"),
             qPrintable(status));

    // The long subject is listed on one row, cut; the nested message is listed under its sender.
    auto *tree = child<QTreeWidget>(*p, "TreeView1");
    QTreeWidgetItem *inbox = tree->topLevelItem(0);
    QCOMPARE(inbox->childCount(), 3);
    QCOMPARE(inbox->child(0)->text(0), QString("Nester | deep"));
    // Cut to MailMessages::DisplayLength letters and followed by an ellipsis character.
    QCOMPARE(inbox->child(1)->text(0),
             "Long | " + QString(MailMessages::DisplayLength, u'x') + QChar(0x2026));

    // Showing the nested message explains it; Delete then removes it from the server.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(inbox->child(0)).center());
    QVERIFY(waitIdle(*p));
    // The limit named in the text is 100 parts; 5000 levels exceed it.
    const QString reason = "This message was not opened: it holds more than 100 nested or "
                           "enclosed parts. You can delete it.";
    QCOMPARE(child<QPlainTextEdit>(*p, "Text4")->toPlainText(), reason);
    QCOMPARE(child<QLabel>(*p, "StatusText")->text(), reason);
    // Nothing is listed for a message that was not opened.
    QVERIFY(list->count() == 0);
    p->ask.answers.enqueue(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // Two left: the long-subject and the archive messages.
    QTRY_VERIFY_WITH_TIMEOUT(!p->window->isBusy() && inbox->childCount() == 2, 15000);
    QVERIFY2(p->ask.errors.isEmpty(), qPrintable(p->ask.errors.join('\n')));
    // The long-subject message is now first.
    QCOMPARE(inbox->child(0)->text(0).left(7), QString("Long | "));
}

void MailWindowTest::cancelStopsUnpackingAndLeavesNothing()
{
    QDir(servers_.mailDir + "/mail/kim@quillmere.test").removeRecursively();
    QTemporaryDir work;
    putInMailbox("kim", "new/1700000030.M1P1.test",
                 withAttachments("Zeros", {{"zeros.zip", zerosArchive(work.filePath("z.zip"),
                                                                      qint64(500) << 20)}}));
    auto p = program("kim", "R");
    QVERIFY(p);
    // No waitIdle: the test acts while unpacking runs.
    show(*p);
    auto *status = child<QLabel>(*p, "StatusText");
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith("Unpacking zeros.zip"), 30000);
    const QString folder =
        QFileInfo(child<QLineEdit>(*p, "Text5")->text()).path() + QStringLiteral("/zeros");
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Waits for the first file written, so the Cancel comes in the middle of unpacking.
    QTRY_VERIFY_WITH_TIMEOUT(!entries().isEmpty(), 30000);
    click(child<QWidget>(*p, "CancelBtn"));
    // The status reads "Cancelled." and the window is no longer busy at once, before the unpacking
    // itself stops.
    QCOMPARE(status->text(), QString("Cancelled."));
    QVERIFY(!p->window->isBusy());
    // The unpacking stops at its next block and takes away what it wrote.
    QTRY_VERIFY_WITH_TIMEOUT(entries().isEmpty(), 10000);
    // A cancel reports no error.
    QVERIFY(p->ask.errors.isEmpty());
}

// QTEST_MAIN creates the application the widgets need and runs each private slot, the _data slots
// feeding their tests' rows.
QTEST_MAIN(MailWindowTest)
#include "MailWindowTest.moc"

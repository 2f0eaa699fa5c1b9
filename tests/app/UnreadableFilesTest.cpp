/*
 * For each store the program keeps in its folder, meets every one of eight kinds of thing at the
 * store's path. Each row plants one kind in a fresh temporary folder, loads the store, makes one
 * change and saves. stores() gives each store a load closure and a save closure that share one
 * Run, so the save acts on the objects the load made; the load must therefore run first. Snapshot
 * records the path's inode data, link text and first bytes beforehand. This lets a file that could
 * not be read be proven untouched, while a readable one must hold the change. A last test checks
 * that options are rewritten only when something changed.
 */
#include "AsNobody.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "app/SessionFile.h"
#include "app/TextFile.h"
#include "buttons/ButtonStore.h"
#include "lists/ListFormat.h"
#include "mail/AddressBook.h"
#include "mail/EMailLog.h"
#include "organiser/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The value each change writes, except for colours, so the readable cases can search the written
// file for it afterwards.
const QString Change = QStringLiteral("http://changed.example/");

// One store of the program folder: how a run reads it, and a change the user makes and saves.
// load returns what the user is told about the file; save what the save returned.
struct Store
{
    // Used only in the row names of the test table.
    const char *name;
    QString fileName;
    // Size in bytes the store accepts; the TooLarge kind makes the file one byte longer than this.
    qint64 limit;
    // Returns the message the user would be shown, or nullopt when the file was read without
    // trouble.
    std::function<std::optional<QString>(const QString &appDir)> load;
    // nullopt means the save succeeded; a message means it failed, which is what the test demands
    // when the file could not be read.
    std::function<std::optional<QString>()> changeAndSave;
    // Content the store accepts. It is planted for the Unreadable, TooLarge and LinkToFile kinds,
    // so only the kind of file, never its content, can make the load fail.
    QByteArray validContent;
};

// Everything a run may hold between its load and its save.
struct Run
{
    // Filled by a load closure and used by the matching save closure. Callers keep the Run on
    // their own stack and stores() captures it by reference, so it must outlive both calls.
    std::unique_ptr<ProgramData> data;
    std::unique_ptr<SessionFile> session;
    std::unique_ptr<AddressBook> book;
    std::unique_ptr<EMailLog> log;
};

QList<Store> stores(Run &run)
{
    // Each call resets the global settings and makes a fresh ProgramData over the folder, so
    // nothing loaded by an earlier row is seen. The reference it returns stays valid because
    // run.data owns the object.
    auto data = [&run](const QString &appDir) -> ProgramData & {
        Globals = TGlobals();
        run.data = std::make_unique<ProgramData>(Globals, appDir);
        return *run.data;
    };
    // Eight stores. Each entry gives, in order: name, file name, size limit, load,
    // change-and-save, and valid content.
    return {
        {"options", "Options.INI", TextFile::SettingsLimit,
         [data](const QString &dir) { return data(dir).loadOptions(); },
         [&run] {
             Globals.StartPage = Change;
             return run.data->saveOptions();
         },
         "http://start.example/\r\n"},
        {"colours", "Colors.Ini", TextFile::SettingsLimit,
         [data, &run](const QString &dir) {
             // loadColors returns no message, so the load asks unreadColors afterwards for what
             // the user is told.
             data(dir).loadColors();
             return run.data->unreadColors();
         },
         [&run] {
             // Colours hold no address, so this number is what the readable check looks for as
             // text in the file.
             Globals.MainBackColor = 4242;
             return run.data->saveColors();
         },
         "1\r\n2\r\n"},
        {"history", "History.Ini", TextFile::DataLimit,
         [data](const QString &dir) { return data(dir).loadHistory(); },
         [&run] {
             // A node for today is added before the visit is recorded, then the whole history is
             // saved and its result returned.
             run.data->addTodayNode();
             run.data->RecordVisit(QStringLiteral("Changed"), Change);
             return run.data->saveHistory();
         },
         "## 1/2/20\r\nOld - http://old.example/ - 1/2/20\r\n"},
        {"buttons", "WebButtons.Ini", TextFile::SettingsLimit,
         [data](const QString &dir) { return data(dir).loadButtons(); },
         [&run] {
             // The list has one field per button, with only the first filled, so the save is given
             // a full set of fields.
             QStringList fields(TButtonStore::ButtonCount);
             fields[0] = Change;
             return run.data->buttons().SaveButtonFields(run.data->appDir(), fields);
         },
         "2##http://old.example/\r\n"},
        {"lists", "WebPageList.INI", TextFile::DataLimit,
         [data](const QString &dir) { return data(dir).loadLists(); },
         [&run] {
             return run.data->lists().WriteListFile(
                 {TLstRec{QStringLiteral("News"), Change, QString()}});
         },
         "Old|@|Kept|@||@|\r\n"},
        {"session", "Session.Ini", TextFile::DataLimit,
         [&run](const QString &dir) {
             // Only readError is returned as the load's message; the result of lostAddresses is
             // dropped.
             run.session = std::make_unique<SessionFile>(dir);
             run.session->lostAddresses();
             return run.session->readError();
         },
         [&run]() -> std::optional<QString> {
             // setAddresses returns nothing, so the save's outcome is taken from readError. A
             // session whose file could not be read returns that error, and the save counts as
             // failed.
             run.session->setAddresses({Change});
             if (const auto error = run.session->readError())
                 return error;
             return std::nullopt;
         },
         "CLOSED\r\n"},
        {"address book", "MailAddr.MLS", TextFile::DataLimit,
         [&run](const QString &dir) {
             run.book = std::make_unique<AddressBook>(dir);
             run.book->LoadEMailList();
             return run.book->readError();
         },
         [&run] {
             // One entry is added to the loaded book, and the book is saved with it.
             run.book->add(QStringLiteral("Changed"), Change);
             return run.book->SaveEMailList();
         },
         "Old | old@example.org\r\n"},
        {"mail log", "EMail.Log", TextFile::DataLimit,
         [&run](const QString &dir) {
             run.log = std::make_unique<EMailLog>(dir);
             return run.log->GetEMailLog();
         },
         [&run] {
             // One sent entry is added to the log, and the whole log is then rebuilt and returned.
             run.log->addSent({Change}, {QStringLiteral("a@example.org")});
             return run.log->BuildEMailLog();
         },
         "old.zip - a@example.org - 1/2/20 10:00:00\r\n"},
    };
}

// Carried through the test table as an int and turned back with Kind(kindNumber). Only Missing,
// LinkToFile and Garbage are kinds that a run must treat as read.
enum class Kind { Missing, Unreadable, TooLarge, Fifo, Folder, LinkToDevice, LinkToFile, Garbage };

// What a path is, to the inode: a file left as it was has the same of all of these.
struct Snapshot
{
    // True when lstat succeeded. When nothing is at the path, both stat records stay zeroed, so
    // two missing paths compare equal.
    bool exists = false;
    // From lstat: the path itself, which for a link is the link and not what it points to.
    struct stat self = {};
    // From stat: whatever the path leads to after links are followed.
    struct stat target = {};
    // The text a link holds, compared so that re-pointing a link is caught even if the target
    // looks the same.
    QByteArray linkText;
    // The first bytes of a regular target, so a rewrite with new content is caught even when every
    // stat field matches.
    QByteArray head;

    static Snapshot of(const QString &path)
    {
        Snapshot s;
        const QByteArray name = QFile::encodeName(path);
        s.exists = ::lstat(name.constData(), &s.self) == 0;
        ::stat(name.constData(), &s.target);
        if (S_ISLNK(s.self.st_mode)) {
            // readlink adds no closing zero, so the length it returns is used. A failure returns
            // -1, which qMax clamps to an empty text.
            char link[4096];
            const ssize_t size = ::readlink(name.constData(), link, sizeof(link));
            s.linkText = QByteArray(link, qMax<ssize_t>(size, 0));
        }
        // Only regular files are opened. Opening a fifo for reading would wait for a writer, and a
        // device is never read here.
        if (S_ISREG(s.target.st_mode)) {
            QFile file(path);
            // Reads up to 64 << 10 bytes, that is 65536, of the file's start.
            if (file.open(QIODevice::ReadOnly))
                s.head = file.read(64 << 10);
        }
        return s;
    }
    bool operator==(const Snapshot &o) const
    {
        auto same = [](const struct stat &a, const struct stat &b) {
            // Compares inode, device, mode, size, device number and modification time down to the
            // nanosecond. Replacing, truncating or extending the file at the path therefore shows
            // as a difference.
            return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_mode == b.st_mode &&
                   a.st_size == b.st_size && a.st_rdev == b.st_rdev &&
                   a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
        };
        // Both the link and its target are compared, along with the link text and first bytes, so
        // a change to either side fails the comparison.
        return exists == o.exists && same(self, o.self) && same(target, o.target) &&
               linkText == o.linkText && head == o.head;
    }
};

} // namespace

// Every store of the program folder, over every kind of file it may find there: a run in which
// the user changes something leaves the file exactly as it was, or writes it correctly, and a
// file that could not be read is reported.
class UnreadableFilesTest : public QObject
{
    Q_OBJECT
private slots:
    // Set once before any test function runs, for the whole process.
    void initTestCase() { qputenv("QUILLMERE_NO_SECRET_STORE", "1"); }
    void fileIsKeptOrWrittenAndUserTold_data();
    void fileIsKeptOrWrittenAndUserTold();
    void optionsWrittenOnlyWhenChanged();
};

void UnreadableFilesTest::fileIsKeptOrWrittenAndUserTold_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("kindNumber");
    // A Run is needed only to build the store list for its names and count; no closure is called
    // here.
    Run run;
    const QList<Store> all = stores(run);
    const std::pair<Kind, const char *> kinds[] = {{Kind::Missing, "missing"},
                                                   {Kind::Unreadable, "unreadable"},
                                                   {Kind::TooLarge, "too large"},
                                                   {Kind::Fifo, "fifo"},
                                                   {Kind::Folder, "folder"},
                                                   {Kind::LinkToDevice, "link to a device"},
                                                   {Kind::LinkToFile, "link to a file"},
                                                   {Kind::Garbage, "garbage"}};
    for (int store = 0; store < all.size(); ++store) {
        for (const auto &[kind, name] : kinds)
            QTest::addRow("%s, %s", all[store].name, name) << store << int(kind);
    }
}

void UnreadableFilesTest::fileIsKeptOrWrittenAndUserTold()
{
    QFETCH(int, store);
    QFETCH(int, kindNumber);
    const auto kind = Kind(kindNumber);
    Run run;
    // A fresh Run and a fresh store list per row, so this row's closures capture this row's Run.
    const Store s = stores(run).at(store);
    QTemporaryDir dir;
    // Gives every user read and search access to the folder, so only the planted file's own
    // permissions can stop a load.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString path = dir.filePath(s.fileName);
    const QByteArray pathName = QFile::encodeName(path);
    // Target for the LinkToFile kind, in a subfolder; the link at the store's path reaches it by a
    // relative name.
    const QString real = dir.filePath(QStringLiteral("linked/") + s.fileName);

    switch (kind) {
    case Kind::Missing:
        break;
    case Kind::Unreadable: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(s.validContent);
        file.close();
        // Only the owner's write bit is left, so a save could still write over a file the load
        // could not read, and the snapshot check catches that.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        break;
    }
    case Kind::TooLarge: {
        // Sparse: as large as it needs to be without taking the room.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(s.validContent);
        // Sets the length to limit + 1. With the options limit as the example, the file is exactly
        // one byte past what the store accepts.
        QVERIFY(file.resize(s.limit + 1));
        break;
    }
    case Kind::Fifo:
        QVERIFY(::mkfifo(pathName.constData(), 0644) == 0);
        break;
    case Kind::Folder:
        // A folder with the store's file name stands where the file would be.
        QVERIFY(QDir(dir.path()).mkdir(s.fileName));
        break;
    case Kind::LinkToDevice: {
        // A device node of the test's own, never one of the machine's.
        const QByteArray device = QFile::encodeName(dir.filePath(QStringLiteral("null")));
        // The row is skipped, not failed, when the node cannot be made.
        if (::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
        // The link text is relative, so it resolves to the node just made inside the temporary
        // folder.
        QVERIFY(::symlink("null", pathName.constData()) == 0);
        break;
    }
    case Kind::LinkToFile: {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("linked")));
        QFile file(real);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(s.validContent);
        file.close();
        // Relative link text as well, so the link reaches the file inside the temporary folder and
        // the written target can be checked afterwards.
        QVERIFY(::symlink(QFile::encodeName(QStringLiteral("linked/") + s.fileName).constData(),
                          pathName.constData()) == 0);
        break;
    }
    case Kind::Garbage: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length 28 is passed explicitly, so the embedded zero bytes stay in the data instead
        // of ending it at the first one.
        file.write(QByteArray("\x00\xff\xfe\x01garbage\x80\x81\r\n\r\r\n##\n-5##x\x00", 28));
        break;
    }
    }
    // Taken after the file is planted and before any load, so a change made by the load or by the
    // save fails the later comparison.
    const Snapshot before = Snapshot::of(path);

    std::optional<QString> told;
    {
        // The guard applies only for the Unreadable kind and ends with this block, so it covers
        // the load but not the save.
        AsNobody nobody(kind == Kind::Unreadable);
        told = s.load(dir.path());
    }
    const std::optional<QString> saved = s.changeAndSave();

    // These three kinds must load silently and be written with the change. All other kinds must be
    // reported and left as they were.
    const bool readable =
        kind == Kind::Missing || kind == Kind::LinkToFile || kind == Kind::Garbage;
    if (!readable) {
        QVERIFY2(told && !told->isEmpty(), "the user is told the file could not be read");
        QVERIFY2(saved, "a save over a file that could not be read is not a success");
        // Compares the whole snapshot, so even a rewrite with identical bytes fails through its
        // new modification time or inode.
        QVERIFY2(Snapshot::of(path) == before, "the file is exactly as it was");
        return;
    }
    // The unexpected message, if any, becomes the failure text.
    QVERIFY2(!told, qPrintable(told.value_or(QString())));
    QVERIFY2(!saved, qPrintable(saved.value_or(QString())));
    // For a link, the change must land in the linked file, and the link itself must still point
    // there instead of being replaced by a plain file.
    const QString written = kind == Kind::LinkToFile ? real : path;
    if (kind == Kind::LinkToFile)
        QCOMPARE(QFileInfo(path).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    // Colours store no address, so that file is searched for the colour number, and every other
    // file for the changed address.
    QVERIFY2(TextFile::readLines(written).lines.join(u'\n').contains(
                 s.fileName == QStringLiteral("Colors.Ini") ? QStringLiteral("4242") : Change),
             "the change was written");
}

// An exit that changes nothing leaves the options file as it is; a change writes it.
void UnreadableFilesTest::optionsWrittenOnlyWhenChanged()
{
    // A fresh folder, so the first load finds no options file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Options.INI"));
    Globals = TGlobals();
    {
        ProgramData first(Globals, dir.path());
        QVERIFY(!first.loadOptions()); // missing: written at once
    }
    // Snapshot of the file as the first run wrote it, kept to compare against after a save that
    // changes nothing.
    const Snapshot written = Snapshot::of(path);
    QVERIFY(written.exists);
    Globals = TGlobals();
    ProgramData data(Globals, dir.path());
    // A second load and a save with no change must leave the file's inode, size, time and bytes
    // exactly as the first run left them.
    QVERIFY(!data.loadOptions());
    QVERIFY(!data.saveOptions());
    QVERIFY(Snapshot::of(path) == written);
    Globals.StartPage = Change;
    QVERIFY(!data.saveOptions());
    // After a real change, the new start page is expected on the file's first line.
    QCOMPARE(TextFile::readLines(path).lines.first(), Change);
}

QTEST_GUILESS_MAIN(UnreadableFilesTest)
#include "UnreadableFilesTest.moc"

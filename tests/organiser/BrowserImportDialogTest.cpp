/*
 * Drives the browser-import dialog end to end against a throwaway home folder. makeChromiumProfile
 * writes a Chromium profile there, and dialog() opens a TBrowserImport1 over the ProgramData, the
 * ScriptedAsk, a fresh favorites folder and that home. Each test clicks the dialog's buttons and
 * then checks the favorites files, the history model, Globals.HistoryChanged and the messages ask_
 * recorded. init() must run before each test, since it replaces Globals, ask_, the home and
 * favorites folders and the ProgramData; only the application folder lives for the whole run.
 */
#include "organiser/BrowserImportDialog.h"

#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "organiser/HistoryStore.h"
#include "organiser/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A Chromium profile in home: one bookmark on the bar and `visits` visits of one page.
bool makeChromiumProfile(const QString &home, int visits)
{
    // The profile goes under the given home, where the import looks for Chromium; mkpath also
    // makes every missing parent folder.
    const QString profile = home + "/.config/chromium/Default";
    if (!QDir().mkpath(profile))
        return false;
    QFile bookmarks(profile + "/Bookmarks");
    if (!bookmarks.open(QIODevice::WriteOnly))
        return false;
    // Bookmarks JSON with one link, "Kept", on the bar, which the import turns into the shortcut
    // Bookmarks bar/Kept.Url.
    bookmarks.write("{\"roots\": {\"bookmark_bar\": {\"name\": \"Bookmarks bar\", \"type\": "
                    "\"folder\", \"children\": [{\"type\": \"url\", \"name\": \"Kept\", "
                    "\"url\": \"https://kept.example/\"}]}}, \"version\": 1}");
    bookmarks.close();
    bool ok = false;
    {
        // The database and query live in this block so both are destroyed before removeDatabase at
        // the end; the named connection keeps it apart from any default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make-history");
        db.setDatabaseName(profile + "/History");
        QSqlQuery query(db);
        // Each step runs only if the one before succeeded; the last step opens a transaction that
        // covers all the visit inserts.
        ok = db.open() &&
             query.exec("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,"
                        "title LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,typed_count "
                        "INTEGER DEFAULT 0 NOT NULL,last_visit_time INTEGER NOT NULL,hidden "
                        "INTEGER DEFAULT 0 NOT NULL)") &&
             query.exec("CREATE TABLE visits(id INTEGER PRIMARY KEY,url INTEGER NOT NULL,"
                        "visit_time INTEGER NOT NULL,from_visit INTEGER,transition INTEGER "
                        "DEFAULT 0 NOT NULL,segment_id INTEGER,visit_duration INTEGER DEFAULT 0 "
                        "NOT NULL)") &&
             query.exec("INSERT INTO urls (id, url, title, last_visit_time) VALUES "
                        "(1, 'https://kept.example/', 'Kept page', 0)") &&
             db.transaction();
        // One visit a second from 2024-03-04 09:00 UTC on.
        const qint64 start =
            (QDateTime(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC).toSecsSinceEpoch() +
             11644473600LL) *
            1000000;
        // One prepared statement runs once per visit; because all inserts share one transaction,
        // even the 200000 visits of the cancel test are written with a single commit.
        query.prepare("INSERT INTO visits (url, visit_time, transition) VALUES (1, ?, 1)");
        for (int i = 0; ok && i < visits; ++i) {
            // Visits lie one second apart in Chromium's microsecond count, so each is a distinct
            // moment.
            query.bindValue(0, start + qint64(i) * 1000000);
            ok = query.exec();
        }
        // A failed insert leaves ok false, which skips the commit and makes the function report
        // failure.
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("make-history");
    return ok;
}

} // namespace

class BrowserImportDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void importBringsBookmarksAndHistory();
    void cancelLeavesNothing();
    void noProfilesNoImport();

private:
    std::unique_ptr<TBrowserImport1> dialog(const QString &home);
    int historyPages() const;

    // Records messages and chooser calls instead of showing them; init replaces it so each test
    // starts with empty lists.
    ScriptedAsk ask_;
    // Made once for the whole run and handed to every new ProgramData.
    QTemporaryDir appDir_;
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> favorites_;
    std::unique_ptr<ProgramData> data_;
};

void BrowserImportDialogTest::init()
{
    // Globals is shared program state; resetting it clears HistoryChanged, which the tests check.
    Globals = TGlobals{};
    ask_ = ScriptedAsk();
    home_ = std::make_unique<QTemporaryDir>();
    favorites_ = std::make_unique<QTemporaryDir>();
    data_ = std::make_unique<ProgramData>(Globals, appDir_.path());
}

std::unique_ptr<TBrowserImport1> BrowserImportDialogTest::dialog(const QString &home)
{
    // The dialog searches for profiles only under home, so each test sees just what it made there;
    // show() comes first because the tests wait for exposure and click.
    auto made = std::make_unique<TBrowserImport1>(*data_, ask_, favorites_->path(), home);
    made->show();
    return made;
}

int BrowserImportDialogTest::historyPages() const
{
    int pages = 0;
    // The history model has one top-level row per day with the visited pages as its children, so
    // the count is the sum of each day's child rows, 0 when nothing was imported.
    const QAbstractItemModel *model = data_->history().model();
    for (int day = 0; day < model->rowCount(); ++day)
        pages += model->rowCount(model->index(day, 0));
    return pages;
}

void BrowserImportDialogTest::importBringsBookmarksAndHistory()
{
    QVERIFY(makeChromiumProfile(home_->path(), 3));
    const auto window = dialog(home_->path());
    // The window must be exposed before mouse clicks reach its buttons.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->profileList()->count(), 1);
    QCOMPARE(window->profileList()->item(0)->text(), QString("Chromium - Default"));
    // The dialog hides itself only when the import finishes, so QTRY_VERIFY polls for that.
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(ReadShortcutUrl(favorites_->filePath("Bookmarks bar/Kept.Url")),
             QString("https://kept.example/"));
    // The three visits are all of one page yet count as three entries, matching the three in the
    // message.
    QCOMPARE(historyPages(), 3);
    QVERIFY(Globals.HistoryChanged);
    QCOMPARE(ask_.informations, QStringList{"1 bookmark(s) and 3 history entries were imported."});
    QVERIFY(ask_.errors.isEmpty());
}

void BrowserImportDialogTest::cancelLeavesNothing()
{
    // Long enough to read that Cancel, clicked at once, comes while it reads.
    QVERIFY(makeChromiumProfile(home_->path(), 200000));
    const auto window = dialog(home_->path());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    // running() is already true when the click returns, so the import is still going when Cancel
    // is clicked.
    QVERIFY(window->running());
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    // Up to 30 seconds are allowed for the work on the large database to stop.
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 30000);
    QVERIFY(window->isVisible());
    QCOMPARE(window->findChild<QLabel *>("Status")->text(),
             QString("Cancelled: nothing was imported."));
    // A cancelled import touches neither favorites nor history, and no success message is given.
    QVERIFY(QDir(favorites_->path()).isEmpty());
    QCOMPARE(historyPages(), 0);
    QVERIFY(!Globals.HistoryChanged);
    QVERIFY(ask_.informations.isEmpty());
    // Cancel again closes the window.
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void BrowserImportDialogTest::noProfilesNoImport()
{
    // The fresh home folder holds no browser profile at all.
    const auto window = dialog(home_->path());
    QCOMPARE(window->profileList()->count(), 0);
    QVERIFY(!window->importButton()->isEnabled());
}

QTEST_MAIN(BrowserImportDialogTest)
#include "BrowserImportDialogTest.moc"

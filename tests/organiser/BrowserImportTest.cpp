/*
 * Checks the BrowserImport functions without a window. initTestCase builds one home folder holding
 * a Firefox places.sqlite and a Google Chrome profile with Local State, Bookmarks and History, and
 * the tests then run findProfiles, read, writeBookmarks, THistoryStore::AddVisits and the
 * single-file readers over it. The files are made once and read by every test, so no test may
 * change them; tests that write get their own temporary favorites folder or history store. read
 * returns a ReadResult with an optional error, a cancelled flag and data holding the bookmark
 * tree, skip counts and visits, and a callback that returns false stops read or writeBookmarks.
 */
#include "organiser/BrowserImport.h"

#include "organiser/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using BrowserImport::Family;

namespace {

// The tables of a Firefox places.sqlite as Firefox makes them (the columns the import reads,
// and those around them).
const char *const FirefoxSchema[] = {
    "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, "
    "rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, "
    "typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, "
    "last_visit_date INTEGER, guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, "
    "url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, preview_image_url TEXT, "
    "site_name TEXT, origin_id INTEGER)",
    "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, from_visit INTEGER, "
    "place_id INTEGER, visit_date INTEGER, visit_type INTEGER, session INTEGER, "
    "source INTEGER DEFAULT 0 NOT NULL, triggeringPlaceId INTEGER)",
    "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, "
    "parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, "
    "dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, "
    "syncChangeCounter INTEGER NOT NULL DEFAULT 1)",
};

// Chromium's History database, the tables the import reads.
const char *const ChromiumSchema[] = {
    "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,"
    "visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,"
    "last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL)",
    "CREATE TABLE visits(id INTEGER PRIMARY KEY,url INTEGER NOT NULL,visit_time INTEGER NOT NULL,"
    "from_visit INTEGER,transition INTEGER DEFAULT 0 NOT NULL,segment_id INTEGER,"
    "visit_duration INTEGER DEFAULT 0 NOT NULL,incremented_omnibox_typed_score BOOLEAN DEFAULT "
    "FALSE NOT NULL,opener_visit INTEGER,originator_cache_guid TEXT,originator_visit_id INTEGER,"
    "originator_from_visit INTEGER,originator_opener_visit INTEGER,is_known_to_sync BOOLEAN "
    "DEFAULT FALSE NOT NULL,consider_for_ntp_most_visited BOOLEAN DEFAULT FALSE NOT NULL)",
};

// Microseconds since 1970 of a local moment; Chromium's count starts 11644473600 s earlier.
qint64 unixMicro(const QDateTime &when)
{
    // Firefox's visit times are built with this; a QDateTime made without a time spec is local
    // time, and the tests compare against the same local moments, so they hold in any time zone.
    return when.toMSecsSinceEpoch() * 1000;
}
qint64 chromiumMicro(const QDateTime &when)
{
    // Example: one second after the Unix epoch is 1000000 from unixMicro and 11644473601000000
    // from here.
    return unixMicro(when) + 11644473600LL * 1000000;
}

// Local moments used both to fill the databases and to build the expected text.
const QDateTime Monday(QDate(2024, 3, 4), QTime(9, 15, 30));
const QDateTime Tuesday(QDate(2024, 3, 5), QTime(18, 0, 1));

// Runs statements on a database file of its own connection.
bool execute(const QString &path, const QStringList &statements)
{
    // Deriving the connection name from the path gives each database file its own connection, so
    // the Firefox and Chrome calls never share one.
    const QString name = QStringLiteral("test-") + path;
    bool ok = true;
    {
        // The block destroys the QSqlDatabase and QSqlQuery before removeDatabase; otherwise the
        // connection would still be in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            // After the first failure the rest are skipped, and the failing statement is printed
            // with SQLite's message.
            if (ok && !query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The overloads pick by array size: two for the Chromium tables, three for the Firefox ones.
QStringList schema(const char *const (&tables)[2])
{
    return {QString::fromLatin1(tables[0]), QString::fromLatin1(tables[1])};
}

QStringList schema(const char *const (&tables)[3])
{
    return {QString::fromLatin1(tables[0]), QString::fromLatin1(tables[1]),
            QString::fromLatin1(tables[2])};
}

// Renders a folder as text: its links first as "title -> address", then each subfolder as "[name]"
// followed by its own contents indented two more spaces, whatever order the browser stored them
// in. Example: a link two folders below the root gets four spaces.
QStringList outline(const Bookmarks::Folder &folder, int depth = 0)
{
    QStringList lines;
    const QString indent(2 * depth, u' ');
    for (const Bookmarks::Link &link : folder.links)
        lines << indent + link.title + " -> " + link.address;
    for (const Bookmarks::Folder &sub : folder.folders)
        lines << indent + "[" + sub.name + "]" << outline(sub, depth + 1);
    return lines;
}

// One line per visit: ISO local time, title and address, in the order the list holds them.
QStringList visitLines(const QList<THistoryStore::Visit> &visits)
{
    QStringList lines;
    for (const auto &visit : visits)
        lines << visit.when.toString(Qt::ISODate) + " " + visit.title + " " + visit.address;
    return lines;
}

} // namespace

class BrowserImportTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void findsTheProfilesOfEachBrowser();
    void readsAFirefoxProfile();
    void readsAChromiumProfile();
    void readsWhileTheBrowserHoldsItsDatabase();
    void cancelledReadGivesNothing();
    void bookmarksBecomeShortcutsInFoldersOfTheSameNames();
    void cancelledWriteLeavesNothingBehind();
    void visitsGoToTheirDaysWithoutDuplicates();
    void damagedFilesAreErrors();

private:
    // The folder name carries a prefix before the dot, which the expected label leaves out.
    QString firefoxProfile() const
    {
        return home_.filePath(".mozilla/firefox/x1y2.default-release");
    }
    QString chromeProfile() const { return home_.filePath(".config/google-chrome/Default"); }
    BrowserImport::Profile profile(Family family) const;

    // One temporary home for the whole run, filled once by initTestCase.
    QTemporaryDir home_;
};

void BrowserImportTest::initTestCase()
{
    QVERIFY(QDir().mkpath(firefoxProfile()));
    // A folder beside the profile with no database inside, which findProfiles must not report.
    QVERIFY(QDir().mkpath(home_.filePath(".mozilla/firefox/Crash Reports")));
    const QString places = firefoxProfile() + "/places.sqlite";
    QStringList firefox = schema(FirefoxSchema);
    // The places rows include a place: query, a javascript: script, a page with no title and a
    // page named "Ad". The bookmark rows hold the built-in roots under id 1, links and folders
    // under menu and toolbar, an untitled row of another type in the Mozilla Firefox folder, and a
    // tag folder under tags. Of the six visits, read keeps the first Monday visit, the first
    // Tuesday news visit and the untitled page a minute later; the second news visit and the "Ad"
    // visit drop out by their visit types, and the query drops out by its address.
    firefox << "INSERT INTO moz_places (id, url, title) VALUES "
               "(1, 'https://www.mozilla.org/', 'Mozilla'), "
               "(2, 'http://news.example/today', 'Today''s news'), "
               "(3, 'place:sort=8&maxResults=10', 'Most Visited'), "
               "(4, 'https://deep.example/', NULL), "
               "(5, 'javascript:alert(1)', 'Run'), "
               "(6, 'https://ads.example/frame', 'Ad')"
            << "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES "
               "(1, 2, NULL, 0, 0, '', 'root________'), "
               "(2, 2, NULL, 1, 0, 'menu', 'menu________'), "
               "(3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'), "
               "(4, 2, NULL, 1, 2, 'tags', 'tags________'), "
               "(5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'), "
               "(6, 2, NULL, 1, 4, 'mobile', 'mobile______'), "
               "(10, 1, 1, 2, 1, 'Get Involved', 'b1'), "
               "(11, 2, NULL, 2, 0, 'Mozilla Firefox', 'f1'), "
               "(12, 1, 2, 11, 0, 'News', 'b2'), "
               "(13, 3, NULL, 11, 1, NULL, 's1'), "
               "(14, 2, NULL, 11, 2, 'Deep', 'f2'), "
               "(15, 1, 4, 14, 0, 'Deep link', 'b3'), "
               "(16, 1, 3, 3, 0, 'Most Visited', 'b4'), "
               "(17, 1, 5, 3, 1, 'Run', 'b5'), "
               "(18, 1, 2, 3, 2, 'News on the bar', 'b6'), "
               "(19, 2, NULL, 4, 0, 'news-tag', 't1'), "
               "(20, 1, 2, 19, 0, NULL, 't2')"
            << QString("INSERT INTO moz_historyvisits (place_id, visit_date, visit_type) VALUES "
                       "(2, %1, 1), (1, %2, 2), (2, %3, 9), (6, %4, 8), (4, %5, 1), (3, %6, 1)")
                   .arg(unixMicro(Tuesday))
                   .arg(unixMicro(Monday))
                   .arg(unixMicro(Tuesday.addSecs(5)))
                   .arg(unixMicro(Monday.addSecs(1)))
                   .arg(unixMicro(Tuesday.addSecs(60)))
                   .arg(unixMicro(Monday.addSecs(2)));
    QVERIFY(execute(places, firefox));

    QVERIFY(QDir().mkpath(chromeProfile()));
    // An empty second Chrome profile, with no Bookmarks or History, must not be listed.
    QVERIFY(QDir().mkpath(home_.filePath(".config/google-chrome/Profile 1")));
    // Local State gives the Default profile the display name "Person 1" that its label shows.
    QFile localState(home_.filePath(".config/google-chrome/Local State"));
    QVERIFY(localState.open(QIODevice::WriteOnly));
    localState.write(R"({"profile":{"info_cache":{"Default":{"name":"Person 1"}}}})");
    localState.close();
    QFile bookmarks(chromeProfile() + "/Bookmarks");
    QVERIFY(bookmarks.open(QIODevice::WriteOnly));
    bookmarks.write(R"json({
   "checksum": "0b8f6c6a4b1e2f3d",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13350000000000000", "guid": "a1", "id": "5", "name": "Chromium",
            "type": "url", "url": "https://www.chromium.org/"
         }, {
            "children": [ {
               "date_added": "13350000000000000", "guid": "a3", "id": "7",
               "name": "Caf\u00e9 & more", "type": "url", "url": "http://cafe.example/?a=1&b=2"
            }, {
               "guid": "a4", "id": "8", "name": "Bookmarklet", "type": "url",
               "url": "javascript:void(0)"
            } ],
            "date_added": "13350000000000000", "guid": "a2", "id": "6", "name": "Work",
            "type": "folder"
         } ],
         "date_added": "13350000000000000", "guid": "00000000-0000-4000-a000-000000000002",
         "id": "1", "name": "Bookmarks bar", "type": "folder"
      },
      "other": {
         "children": [ { "guid": "a5", "id": "9", "name": "Other one", "type": "url",
                         "url": "https://other.example/" } ],
         "guid": "00000000-0000-4000-a000-000000000003", "id": "2", "name": "Other bookmarks",
         "type": "folder"
      },
      "synced": {
         "children": [ ], "guid": "00000000-0000-4000-a000-000000000004", "id": "3",
         "name": "Mobile bookmarks", "type": "folder"
      }
   },
   "version": 1
})json");
    bookmarks.close();
    QStringList chromium = schema(ChromiumSchema);
    // read keeps both visits to the Chromium page, including the first one with its large
    // transition value, and the file page with its empty title; it drops the settings page by its
    // address and the frame page's visit by its transition value.
    chromium << "INSERT INTO urls (id, url, title, last_visit_time) VALUES "
                "(1, 'https://www.chromium.org/', 'The Chromium Projects', 0), "
                "(2, 'https://frame.example/', 'Frame', 0), "
                "(3, 'chrome://settings/', 'Settings', 0), "
                "(4, 'file:///home/me/notes.html', '', 0)"
             << QString("INSERT INTO visits (url, visit_time, transition) VALUES "
                        "(1, %1, 805306368), (2, %2, 3), (3, %3, 1), (4, %4, 1), (1, %5, 1)")
                    .arg(chromiumMicro(Tuesday))
                    .arg(chromiumMicro(Tuesday))
                    .arg(chromiumMicro(Monday))
                    .arg(chromiumMicro(Monday))
                    .arg(chromiumMicro(Monday.addSecs(-3600)));
    QVERIFY(execute(chromeProfile() + "/History", chromium));
}

BrowserImport::Profile BrowserImportTest::profile(Family family) const
{
    // Returns the first profile of the family, or a default-built Profile when there is none.
    const QList<BrowserImport::Profile> found = BrowserImport::findProfiles(home_.path());
    for (const BrowserImport::Profile &p : found)
        if (p.family == family)
            return p;
    return {};
}

void BrowserImportTest::findsTheProfilesOfEachBrowser()
{
    QStringList labels;
    // Paths are made relative so the expected text does not depend on where the temporary home
    // lies.
    for (const BrowserImport::Profile &p : BrowserImport::findProfiles(home_.path()))
        labels << p.label() + " @ " + QDir(home_.path()).relativeFilePath(p.path);
    // Folders without a database (crash reports, an empty profile) are no profiles.
    QCOMPARE(labels,
             (QStringList{"Firefox - default-release @ .mozilla/firefox/x1y2.default-release",
                          "Google Chrome - Person 1 (Default) @ .config/google-chrome/Default"}));
    // A home that does not exist gives an empty list rather than an error.
    QVERIFY(BrowserImport::findProfiles(home_.filePath("nowhere")).isEmpty());
}

void BrowserImportTest::readsAFirefoxProfile()
{
    // An empty callback means the read is never asked to stop; any error becomes the failure
    // message.
    const BrowserImport::ReadResult read = BrowserImport::read(profile(Family::Firefox), {});
    QVERIFY2(!read.error, qPrintable(read.error.value_or(QString())));
    // The menu and toolbar roots come out under display names; tags, unfiled and mobile are
    // missing, as is the untitled row in the Mozilla Firefox folder. "Deep link" keeps its
    // bookmark title although its page has none.
    QCOMPARE(
        outline(read.data.bookmarks),
        (QStringList{"[Bookmarks Menu]", "  Get Involved -> https://www.mozilla.org/",
                     "  [Mozilla Firefox]", "    News -> http://news.example/today", "    [Deep]",
                     "      Deep link -> https://deep.example/", "[Bookmarks Toolbar]",
                     "  News on the bar -> http://news.example/today"}));
    // The place: link and the javascript: link on the toolbar are counted here, not imported.
    QCOMPARE(read.data.skipped.queries, 1);
    QCOMPARE(read.data.skipped.scripts, 1);
    // Oldest first; reloads, framed pages and queries are no visits.
    QCOMPARE(visitLines(read.data.visits),
             (QStringList{Monday.toString(Qt::ISODate) + " Mozilla https://www.mozilla.org/",
                          Tuesday.toString(Qt::ISODate) + " Today's news http://news.example/today",
                          Tuesday.addSecs(60).toString(Qt::ISODate) +
                              " https://deep.example/ https://deep.example/"}));
}

void BrowserImportTest::readsAChromiumProfile()
{
    const BrowserImport::ReadResult read = BrowserImport::read(profile(Family::Chromium), {});
    QVERIFY2(!read.error, qPrintable(read.error.value_or(QString())));
    QCOMPARE(outline(read.data.bookmarks),
             (QStringList{"[Bookmarks bar]", "  Chromium -> https://www.chromium.org/", "  [Work]",
                          QString::fromUtf8("    Café & more -> http://cafe.example/?a=1&b=2"),
                          "[Other bookmarks]", "  Other one -> https://other.example/"}));
    QCOMPARE(read.data.skipped.scripts, 1);
    // Oldest first across both pages: the Chromium page an hour before Monday's moment, the file
    // page with its address standing in for its empty title, then the Chromium page on Tuesday.
    QCOMPARE(
        visitLines(read.data.visits),
        (QStringList{
            Monday.addSecs(-3600).toString(Qt::ISODate) +
                " The Chromium Projects https://www.chromium.org/",
            Monday.toString(Qt::ISODate) + " file:///home/me/notes.html file:///home/me/notes.html",
            Tuesday.toString(Qt::ISODate) + " The Chromium Projects https://www.chromium.org/"}));
}

void BrowserImportTest::readsWhileTheBrowserHoldsItsDatabase()
{
    // A running Firefox holds places.sqlite locked; the import reads a copy all the same.
    const QString places = firefoxProfile() + "/places.sqlite";
    QSqlDatabase held = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "held");
    held.setDatabaseName(places);
    QVERIFY(held.open());
    QSqlQuery lock(held);
    // Exclusive locking mode keeps the lock once the transaction starts, so no other connection
    // can read the file directly while it is held.
    QVERIFY(lock.exec("PRAGMA locking_mode=EXCLUSIVE"));
    QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
    const BrowserImport::ReadResult read = BrowserImport::read(profile(Family::Firefox), {});
    QVERIFY2(!read.error, qPrintable(read.error.value_or(QString())));
    // The same three visits as an unlocked read show that the data came through.
    QCOMPARE(read.data.visits.size(), 3);
    // The lock is released and every handle is dropped before removeDatabase, so the connection is
    // no longer in use and later tests can read the file.
    QVERIFY(lock.exec("ROLLBACK"));
    lock.finish();
    held.close();
    held = {};
    QSqlDatabase::removeDatabase("held");
}

void BrowserImportTest::cancelledReadGivesNothing()
{
    // A callback that returns false on its first call stops the read, which then reports cancelled
    // and hands back no partial data.
    const BrowserImport::ReadResult read =
        BrowserImport::read(profile(Family::Chromium), [](qint64, qint64) { return false; });
    QVERIFY(read.cancelled);
    QVERIFY(read.data.visits.isEmpty());
    QVERIFY(read.data.bookmarks.folders.empty());
}

void BrowserImportTest::bookmarksBecomeShortcutsInFoldersOfTheSameNames()
{
    // The bar's folder and one of its shortcuts are there from an earlier import.
    QTemporaryDir favorites;
    QVERIFY(QDir(favorites.path()).mkdir("Bookmarks bar"));
    // writeShortcutFile returns nothing on success, hence the negation; writeBookmarks below does
    // the same.
    QVERIFY(!writeShortcutFile(favorites.filePath("Bookmarks bar/Chromium.Url"),
                               "https://www.chromium.org/"));
    const BrowserImport::ReadResult read = BrowserImport::read(profile(Family::Chromium), {});
    // cancelled starts true so the check below proves that writeBookmarks set it to false.
    bool cancelled = true;
    QVERIFY(!BrowserImport::writeBookmarks(read.data.bookmarks, favorites.path(), {}, &cancelled));
    QVERIFY(!cancelled);
    // The shortcut that was already there keeps its address.
    QCOMPARE(ReadShortcutUrl(favorites.filePath("Bookmarks bar/Chromium.Url")),
             QString("https://www.chromium.org/"));
    // Names keep their accents and ampersand; the bookmarklet gets no shortcut.
    QCOMPARE(ReadShortcutUrl(
                 favorites.filePath(QString::fromUtf8("Bookmarks bar/Work/Café & more.Url"))),
             QString("http://cafe.example/?a=1&b=2"));
    QCOMPARE(ReadShortcutUrl(favorites.filePath("Other bookmarks/Other one.Url")),
             QString("https://other.example/"));
    // The empty synced root makes no folder.
    QVERIFY(!QFileInfo::exists(favorites.filePath("Mobile bookmarks")));
    // A second import finds every shortcut there already and adds nothing.
    QVERIFY(!BrowserImport::writeBookmarks(read.data.bookmarks, favorites.path(), {}, &cancelled));
    // Only files are listed, so the Work folder does not show here.
    QCOMPARE(QDir(favorites.filePath("Bookmarks bar")).entryList(QDir::Files),
             QStringList{"Chromium.Url"});
}

void BrowserImportTest::cancelledWriteLeavesNothingBehind()
{
    QTemporaryDir favorites;
    // A file of the user's own that must outlast the cancelled write, and an existing folder named
    // like the Firefox menu root.
    QVERIFY(!writeShortcutFile(favorites.filePath("Mine.Url"), "http://mine.example/"));
    QVERIFY(QDir(favorites.path()).mkdir("Bookmarks Menu"));
    const BrowserImport::ReadResult read = BrowserImport::read(profile(Family::Firefox), {});
    bool cancelled = false;
    int asked = 0;
    // The callback answers true twice and false on its third call (asked reaches 3), so the write
    // is cancelled part-way rather than before it starts.
    QVERIFY(!BrowserImport::writeBookmarks(
        read.data.bookmarks, favorites.path(), [&](qint64, qint64) { return ++asked < 3; },
        &cancelled));
    QVERIFY(cancelled);
    // What was there before stays; nothing of the import does.
    QCOMPARE(QDir(favorites.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"Bookmarks Menu", "Mine.Url"}));
    // The folder that existed before stays and stays empty, so nothing the write put in it
    // remains.
    QVERIFY(QDir(favorites.filePath("Bookmarks Menu")).isEmpty());
}

void BrowserImportTest::visitsGoToTheirDaysWithoutDuplicates()
{
    // A fixed clock and US locale make the day headings and times in fileLines predictable;
    // AddTodayNode opens today's day before the visit is recorded.
    THistoryStore store;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    store.setLocale(us);
    store.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(20, 0)); });
    store.AddTodayNode();
    QVERIFY(store.RecordVisit("Mine", "http://mine.example/"));
    const BrowserImport::ReadResult read = BrowserImport::read(profile(Family::Firefox), {});
    // All three Firefox visits are new, and each is counted.
    QCOMPARE(store.AddVisits(read.data.visits), 3);
    // Newest day first; within today the visit recorded by hand comes before the imported ones,
    // which follow in time order.
    QCOMPARE(store.fileLines(),
             (QStringList{"## 3/5/24", "Mine - http://mine.example/ - 3/5/24 8:00:00 PM",
                          "Today's news - http://news.example/today - 3/5/24 6:00:01 PM",
                          "https://deep.example/ - https://deep.example/ - 3/5/24 6:01:01 PM",
                          "## 3/4/24", "Mozilla - https://www.mozilla.org/ - 3/4/24 9:15:30 AM"}));
    // The same visits again are all duplicates, so none is added and the file keeps its six lines.
    QCOMPARE(store.AddVisits(read.data.visits), 0);
    QCOMPARE(store.fileLines().size(), 6);
}

void BrowserImportTest::damagedFilesAreErrors()
{
    BrowserImport::Data data;
    // The reader returns an error for truncated JSON and for data that is not JSON.
    QVERIFY(BrowserImport::readChromiumBookmarks("{\"roots\": ", data));
    QVERIFY(BrowserImport::readChromiumBookmarks("\x89PNG garbage", data));
    // An empty object is no error but yields no folders.
    QVERIFY(!BrowserImport::readChromiumBookmarks("{}", data));
    QVERIFY(data.bookmarks.folders.empty());

    QTemporaryDir dir;
    QFile notDatabase(dir.filePath("places.sqlite"));
    QVERIFY(notDatabase.open(QIODevice::WriteOnly));
    // 4096 bytes that are not an SQLite file; the read fails with a message naming the file.
    notDatabase.write(QByteArray(4096, 'x'));
    notDatabase.close();
    const auto error = BrowserImport::readFirefoxPlaces(dir.filePath("places.sqlite"), data, {});
    QVERIFY(error && error->contains("places.sqlite"));
    // A History file that does not exist is an error too.
    QVERIFY(BrowserImport::readChromiumHistory(dir.filePath("History"), data, {}));
}

QTEST_GUILESS_MAIN(BrowserImportTest)
#include "BrowserImportTest.moc"

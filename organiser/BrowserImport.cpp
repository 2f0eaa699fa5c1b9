/*
 * Finds the Firefox- and Chromium-family profiles under a Linux home folder and reads their
 * bookmarks and visit history into Data. findProfiles walks the Browsers table, and read picks the
 * reader for the profile's family. Each SQLite database is copied into a temporary folder and
 * opened under a connection of its own. Bookmarks become Bookmarks::Folder trees, and visits
 * become one list sorted by time. A Progress callback is polled while rows are read and can
 * cancel, after which the data are dropped. writeBookmarks writes bookmarks out as shortcuts and
 * takes them back on cancel.
 */
#include "organiser/BrowserImport.h"

#include "app/TextFile.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace BrowserImport {
namespace {

// A Chromium Bookmarks file beyond this is not one; nor is a database bigger than this a
// profile's (the largest real histories are a few hundred megabytes).
constexpr qint64 MaxBookmarksBytes = 64 << 20;
// 2 << 30 bytes is 2 GiB; the shift is done in qint64 so that it cannot overflow int.
constexpr qint64 MaxDatabaseBytes = qint64(2) << 30;
// Folders nested deeper are not followed: a guard against a damaged file, not a real limit.
constexpr int MaxDepth = 64;
// Progress is told every so many rows.
constexpr int ProgressEvery = 500;

// Microseconds between 1601-01-01, where Chromium counts from, and 1970-01-01.
constexpr qint64 ChromiumEpochOffset = 11644473600LL * 1000000;

// One row of the Browsers table: the family decides which finder and reader are used, and name is
// what the user is shown.
struct Browser
{
    Family family;
    const char *name;
    const char *folder; // under the home folder
};

// Where each browser keeps its profiles for a Linux user: the usual install, then Snap and
// Flatpak.
const Browser Browsers[] = {
    {Family::Firefox, "Firefox", ".mozilla/firefox"},
    {Family::Firefox, "Firefox", "snap/firefox/common/.mozilla/firefox"},
    {Family::Firefox, "Firefox", ".var/app/org.mozilla.firefox/.mozilla/firefox"},
    {Family::Firefox, "LibreWolf", ".librewolf"},
    {Family::Firefox, "Waterfox", ".waterfox"},
    {Family::Firefox, "SeaMonkey", ".mozilla/seamonkey"},
    {Family::Chromium, "Chromium", ".config/chromium"},
    {Family::Chromium, "Chromium", "snap/chromium/common/chromium"},
    {Family::Chromium, "Google Chrome", ".config/google-chrome"},
    {Family::Chromium, "Google Chrome", ".var/app/com.google.Chrome/config/google-chrome"},
    {Family::Chromium, "Microsoft Edge", ".config/microsoft-edge"},
    {Family::Chromium, "Brave", ".config/BraveSoftware/Brave-Browser"},
    {Family::Chromium, "Vivaldi", ".config/vivaldi"},
};

// Each reader on a thread opens its own connection under a name of its own.
QString connectionName()
{
    // fetchAndAddRelaxed returns the value before the increment, so the first name ends in 0 and
    // no two readers, on any thread, share a name.
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("quillmere-import-%1").arg(next.fetchAndAddRelaxed(1));
}

// A database opened from a copy in a folder of our own, closed and forgotten when it goes.
class Database
{
public:
    // A failed open is kept in error_ rather than thrown, so callers must check error() before
    // using db().
    explicit Database(const QString &path) : name_(connectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (!db.open())
            error_ = db.lastError().text();
    }
    ~Database()
    {
        {
            // The QSqlDatabase handle must be gone before removeDatabase, or Qt reports the
            // connection as still in use; the inner block ends it first.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Passing false looks the connection up without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    const std::optional<QString> &error() const { return error_; }

private:
    QString name_;
    std::optional<QString> error_;
};

// The browser writes its database while it runs; the copy, with its write-ahead log beside
// it, is what SQLite reads as the database was at that moment.
std::optional<QString> copyDatabase(const QString &path, const QString &into, QString *copy)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(path));
    // Checked before copying, so an oversized file never fills the temporary folder.
    if (info.size() > MaxDatabaseBytes)
        return QStringLiteral("%1 is too large to be a browser's database")
            .arg(QDir::toNativeSeparators(path));
    *copy = QDir(into).filePath(info.fileName());
    // The temporary folder is new and empty, so QFile::copy, which will not overwrite, only fails
    // on a real read or write problem.
    if (!QFile::copy(path, *copy))
        return QStringLiteral("Cannot copy %1").arg(QDir::toNativeSeparators(path));
    // Its result is ignored: a database with no write-ahead log beside it is normal.
    QFile::copy(path + QStringLiteral("-wal"), *copy + QStringLiteral("-wal"));
    return std::nullopt;
}

QString fail(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), why);
}

QDateTime fromMicroseconds(qint64 microseconds)
{
    // Whole milliseconds are kept: 1700000000123456 microseconds becomes 1700000000123 ms, read as
    // UTC and shown in local time.
    return QDateTime::fromMSecsSinceEpoch(microseconds / 1000, Qt::UTC).toLocalTime();
}

void addVisit(Data &data, const QString &address, const QString &title, const QDateTime &when)
{
    // Drops addresses outside the schemes isHistoryAddress allows and times that did not convert.
    if (!isHistoryAddress(address) || !when.isValid())
        return;
    // A page without a title is known by its address, as in the program's own history.
    data.visits.append(
        {title.simplified().isEmpty() ? address : title.simplified(), address, when});
}

bool tell(const Progress &progress, qint64 done, qint64 total)
{
    // Having no callback means keep going.
    return !progress || progress(done, total);
}

// Firefox keeps its root folders under fixed names; the user knows them by these.
QString firefoxRootName(const QString &guid, const QString &title)
{
    // The GUIDs of Firefox's built-in roots are fixed strings; any other folder keeps its own
    // title.
    if (guid == u"menu________")
        return QStringLiteral("Bookmarks Menu");
    if (guid == u"toolbar_____")
        return QStringLiteral("Bookmarks Toolbar");
    if (guid == u"unfiled_____")
        return QStringLiteral("Other Bookmarks");
    if (guid == u"mobile______")
        return QStringLiteral("Mobile Bookmarks");
    return title;
}

// One moz_bookmarks row joined with its place; url is empty for folders, since the LEFT JOIN finds
// no place for them.
struct PlacesRow
{
    qint64 id = 0;
    int type = 0;
    qint64 parent = 0;
    QString title;
    QString url;
    QString guid;
};

void fillFirefoxFolder(Bookmarks::Folder &folder, qint64 id,
                       const QMultiHash<qint64, const PlacesRow *> &children, Data &data, int depth)
{
    // Deeper levels are left out silently, ending recursion on a damaged parent chain.
    if (depth > MaxDepth)
        return;
    QList<const PlacesRow *> rows = children.values(id);
    // values() gives the rows last-in first; the query sorted them by position.
    std::reverse(rows.begin(), rows.end());
    for (const PlacesRow *row : rows) {
        // Rows of type 2 are taken as folders and rows of type 1 as bookmarks; rows of any other
        // type are passed over.
        if (row->type == 2) {
            Bookmarks::Folder sub{row->title, {}, {}};
            fillFirefoxFolder(sub, row->id, children, data, depth + 1);
            folder.folders.push_back(std::move(sub));
        } else if (row->type == 1) {
            // Queries and scripts are counted in data.skipped instead of imported, as
            // Bookmarks::parse does for HTML files.
            if (row->url.startsWith(QStringLiteral("place:"), Qt::CaseInsensitive))
                ++data.skipped.queries;
            else if (row->url.startsWith(QStringLiteral("javascript:"), Qt::CaseInsensitive))
                ++data.skipped.scripts;
            else if (!row->url.isEmpty())
                folder.links.push_back({row->title.simplified(), row->url});
        }
    }
}

std::optional<QString> readFirefoxBookmarks(const QSqlDatabase &db, const QString &path, Data &data)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT b.id, b.type, b.parent, b.title, p.url, b.guid FROM moz_bookmarks b "
            "LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position")))
        return fail(path, query.lastError().text());
    // The hash below holds pointers into rows, so rows must not grow or move once it is filled.
    std::vector<PlacesRow> rows;
    while (query.next())
        rows.push_back({query.value(0).toLongLong(), query.value(1).toInt(),
                        query.value(2).toLongLong(), query.value(3).toString(),
                        query.value(4).toString(), query.value(5).toString()});
    QMultiHash<qint64, const PlacesRow *> children;
    const PlacesRow *root = nullptr;
    for (const PlacesRow &row : rows) {
        // The root is found by its GUID and not by an id, and every other row is filed under its
        // parent.
        if (row.guid == u"root________")
            root = &row;
        else
            children.insert(row.parent, &row);
    }
    // A database without a root row yields no bookmarks but no error either.
    if (!root)
        return std::nullopt;
    QList<const PlacesRow *> roots = children.values(root->id);
    std::reverse(roots.begin(), roots.end());
    for (const PlacesRow *row : roots) {
        // Tags are a second index of the same bookmarks, not folders of their own.
        if (row->type != 2 || row->guid == u"tags________")
            continue;
        Bookmarks::Folder folder{firefoxRootName(row->guid, row->title), {}, {}};
        fillFirefoxFolder(folder, row->id, children, data, 1);
        // An empty top-level folder, such as an unused mobile root, is left out.
        if (!folder.links.empty() || !folder.folders.empty())
            data.bookmarks.folders.push_back(std::move(folder));
    }
    return std::nullopt;
}

std::optional<QString> readVisits(const QSqlDatabase &db, const QString &path, const QString &count,
                                  const QString &select, Data &data, const Progress &progress,
                                  qint64 (*toUnixMicroseconds)(qint64))
{
    QSqlQuery total(db);
    // When the count query fails, the total is 0 and progress is reported with an unknown total.
    const qint64 rows = total.exec(count) && total.next() ? total.value(0).toLongLong() : 0;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(select))
        return fail(path, query.lastError().text());
    qint64 done = 0;
    while (query.next()) {
        // Each select must give the time, the address and the title in columns 0, 1 and 2;
        // toUnixMicroseconds converts the browser's own time count.
        addVisit(data, query.value(1).toString(), query.value(2).toString(),
                 fromMicroseconds(toUnixMicroseconds(query.value(0).toLongLong())));
        // Progress is told at rows 500, 1000 and so on. A refusal stops reading without an error;
        // read learns of the cancel through its own watched flag.
        if (++done % ProgressEvery == 0 && !tell(progress, done, rows))
            return std::nullopt;
    }
    // A last report gives the exact count, so 1234 rows end with (1234, 1234) even though the last
    // periodic report was at 1000.
    tell(progress, done, rows);
    return std::nullopt;
}

// Firefox already counts from 1970; the identity lets readVisits serve both families through one
// function pointer.
qint64 unixMicroseconds(qint64 microseconds)
{
    return microseconds;
}

qint64 chromiumMicroseconds(qint64 microseconds)
{
    // For example, 13300000000000000 becomes 1655526400000000, which is mid-2022.
    return microseconds - ChromiumEpochOffset;
}

void readChromiumNode(const QJsonObject &node, Bookmarks::Folder &folder, Data &data, int depth)
{
    if (depth > MaxDepth)
        return;
    // A missing or non-array "children" reads as an empty array, so a malformed node adds nothing.
    for (const QJsonValue &value : node.value(QStringLiteral("children")).toArray()) {
        const QJsonObject child = value.toObject();
        const QString type = child.value(QStringLiteral("type")).toString();
        const QString name = child.value(QStringLiteral("name")).toString();
        if (type == u"folder") {
            Bookmarks::Folder sub{name, {}, {}};
            readChromiumNode(child, sub, data, depth + 1);
            folder.folders.push_back(std::move(sub));
        } else if (type == u"url") {
            const QString url = child.value(QStringLiteral("url")).toString().trimmed();
            // Chromium files have no place: queries, so only scripts are counted here.
            if (url.startsWith(QStringLiteral("javascript:"), Qt::CaseInsensitive))
                ++data.skipped.scripts;
            else if (!url.isEmpty())
                folder.links.push_back({name.simplified(), url});
        }
    }
}

// The names Chromium shows for a profile folder ("Default", "Profile 1") are in Local State.
QString chromiumProfileName(const QJsonObject &localState, const QString &folder)
{
    const QJsonObject cache = localState.value(QStringLiteral("profile"))
                                  .toObject()
                                  .value(QStringLiteral("info_cache"))
                                  .toObject();
    const QString name =
        cache.value(folder).toObject().value(QStringLiteral("name")).toString().simplified();
    // "Default" named "Person 1" gives "Person 1 (Default)"; an empty name, or one equal to the
    // folder, gives just "Default".
    return name.isEmpty() || name == folder ? folder : name + QStringLiteral(" (") + folder + u')';
}

void findFirefox(const Browser &browser, const QDir &root, QList<Profile> &profiles)
{
    const auto order = QDir::Name | QDir::IgnoreCase;
    // Folders are sorted by name without regard to case, so the profile list keeps the same order
    // from run to run.
    QFileInfoList folders = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order);
    // Some builds keep the profiles one level down.
    if (root.exists(QStringLiteral("Profiles")))
        folders += QDir(root.filePath(QStringLiteral("Profiles")))
                       .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order);
    for (const QFileInfo &folder : folders) {
        // Only folders holding a places.sqlite count as profiles.
        if (!QFileInfo(QDir(folder.filePath()).filePath(QStringLiteral("places.sqlite"))).isFile())
            continue;
        // "x1y2z3.default-release": the part after the random prefix is the profile's name.
        const QString name = folder.fileName().section(u'.', 1);
        profiles.append({Family::Firefox, QString::fromLatin1(browser.name),
                         name.isEmpty() ? folder.fileName() : name, folder.filePath()});
    }
}

void findChromium(const Browser &browser, const QDir &root, QList<Profile> &profiles)
{
    const TextFile::BytesResult state =
        TextFile::readBytes(root.filePath(QStringLiteral("Local State")), MaxBookmarksBytes);
    // An unreadable or malformed Local State gives an empty object, and every profile is then
    // named by its folder.
    const QJsonObject localState = QJsonDocument::fromJson(state.bytes).object();
    for (const QFileInfo &folder :
         root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        const QDir dir(folder.filePath());
        // A folder counts as a profile if it has either bookmarks or history; each is read later
        // only if present.
        if (!QFileInfo(dir.filePath(QStringLiteral("Bookmarks"))).isFile() &&
            !QFileInfo(dir.filePath(QStringLiteral("History"))).isFile())
            continue;
        profiles.append({Family::Chromium, QString::fromLatin1(browser.name),
                         chromiumProfileName(localState, folder.fileName()), folder.filePath()});
    }
}

ReadResult readFirefox(const Profile &profile, const Progress &progress)
{
    ReadResult result;
    result.error = readFirefoxPlaces(QDir(profile.path).filePath(QStringLiteral("places.sqlite")),
                                     result.data, progress);
    return result;
}

ReadResult readChromium(const Profile &profile, const Progress &progress)
{
    ReadResult result;
    const QDir dir(profile.path);
    const QString bookmarks = dir.filePath(QStringLiteral("Bookmarks"));
    // A missing Bookmarks file is not an error; reading goes on to the history.
    const TextFile::BytesResult file = TextFile::readBytes(bookmarks, MaxBookmarksBytes);
    if (file.error)
        result.error = file.error;
    else if (file.exists)
        result.error = readChromiumBookmarks(file.bytes, result.data);
    if (result.error) {
        *result.error = fail(bookmarks, *result.error);
        return result;
    }
    const QString history = dir.filePath(QStringLiteral("History"));
    if (QFileInfo::exists(history))
        result.error = readChromiumHistory(history, result.data, progress);
    return result;
}

} // namespace

QList<Profile> findProfiles(const QString &home)
{
    QList<Profile> profiles;
    for (const Browser &browser : Browsers) {
        // Paths in the table are relative to home; a browser that is not installed has no such
        // folder and is skipped.
        const QDir root(QDir(home).filePath(QString::fromLatin1(browser.folder)));
        if (!root.exists())
            continue;
        if (browser.family == Family::Firefox)
            findFirefox(browser, root, profiles);
        else
            findChromium(browser, root, profiles);
    }
    return profiles;
}

ReadResult read(const Profile &profile, const Progress &progress)
{
    bool cancelled = false;
    // Wraps the caller's callback so that a refusal anywhere in the readers is remembered here,
    // even by readers that return no error on cancel.
    const Progress watched = [&](qint64 done, qint64 total) {
        cancelled = !tell(progress, done, total);
        return !cancelled;
    };
    ReadResult result = profile.family == Family::Firefox ? readFirefox(profile, watched)
                                                          : readChromium(profile, watched);
    // Visits arrive sorted within each database; the stable sort merges them by time and keeps
    // equal times in their read order.
    std::stable_sort(result.data.visits.begin(), result.data.visits.end(),
                     [](const auto &a, const auto &b) { return a.when < b.when; });
    result.cancelled = cancelled;
    // A cancelled read returns no partial data, so nothing half-read is imported.
    if (cancelled)
        result.data = {};
    return result;
}

std::optional<QString> readFirefoxPlaces(const QString &placesPath, Data &data,
                                         const Progress &progress)
{
    // copies is declared before database, so the connection closes before the temporary folder and
    // its copy are removed.
    QTemporaryDir copies;
    QString copy;
    if (!copies.isValid())
        return fail(placesPath, QStringLiteral("no room for a temporary copy"));
    if (auto error = copyDatabase(placesPath, copies.path(), &copy))
        return error;
    const Database database(copy);
    if (database.error())
        return fail(placesPath, *database.error());
    if (auto error = readFirefoxBookmarks(database.db(), placesPath, data))
        return error;
    // Firefox counts in microseconds since 1970. Reloads (type 9) and the pages inside
    // frames (type 8) are not visits a person made.
    return readVisits(database.db(), placesPath,
                      QStringLiteral("SELECT COUNT(*) FROM moz_historyvisits"),
                      QStringLiteral("SELECT v.visit_date, p.url, p.title FROM moz_historyvisits v "
                                     "JOIN moz_places p ON p.id = v.place_id "
                                     "WHERE v.visit_type NOT IN (8, 9) ORDER BY v.visit_date"),
                      data, progress, unixMicroseconds);
}

std::optional<QString> readChromiumBookmarks(const QByteArray &json, Data &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A document that parses to an array or another non-object is rejected as well.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("it is not a bookmarks file (%1)").arg(parseError.errorString());
    const QJsonObject roots = document.object().value(QStringLiteral("roots")).toObject();
    // The bar, the other bookmarks, then those of the phone, as the browser shows them.
    for (const char *key : {"bookmark_bar", "other", "synced"}) {
        const QJsonObject root = roots.value(QLatin1String(key)).toObject();
        Bookmarks::Folder folder{root.value(QStringLiteral("name")).toString(), {}, {}};
        readChromiumNode(root, folder, data, 1);
        if (!folder.links.empty() || !folder.folders.empty())
            data.bookmarks.folders.push_back(std::move(folder));
    }
    return std::nullopt;
}

std::optional<QString> readChromiumHistory(const QString &historyPath, Data &data,
                                           const Progress &progress)
{
    QTemporaryDir copies;
    QString copy;
    if (!copies.isValid())
        return fail(historyPath, QStringLiteral("no room for a temporary copy"));
    if (auto error = copyDatabase(historyPath, copies.path(), &copy))
        return error;
    const Database database(copy);
    if (database.error())
        return fail(historyPath, *database.error());
    // Chromium counts in microseconds since 1601. The pages inside frames (core transitions
    // 3 and 4) are not visits a person made.
    return readVisits(database.db(), historyPath, QStringLiteral("SELECT COUNT(*) FROM visits"),
                      QStringLiteral("SELECT v.visit_time, u.url, u.title FROM visits v "
                                     "JOIN urls u ON u.id = v.url "
                                     "WHERE (v.transition & 255) NOT IN (3, 4) "
                                     "ORDER BY v.visit_time"),
                      data, progress, chromiumMicroseconds);
}

std::optional<QString> writeBookmarks(const Bookmarks::Folder &bookmarks, const QString &favorites,
                                      const Progress &progress, bool *cancelled)
{
    const qint64 total = Bookmarks::linkCount(bookmarks);
    qint64 done = 0;
    Bookmarks::WriteLog log;
    const auto error = Bookmarks::writeFolder(bookmarks, favorites, log,
                                              [&] { return tell(progress, done++, total); });
    // A cancelled write removes every file and folder it made, so no half import stays behind.
    if (log.cancelled)
        Bookmarks::undo(log);
    if (cancelled)
        *cancelled = log.cancelled;
    // Cancelling is not an error, so any failure met before it is not reported.
    return log.cancelled ? std::nullopt : error;
}

bool isHistoryAddress(const QString &address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"file";
}

} // namespace BrowserImport

/*
 * Checks ZipMaker, which packs files into an archive, and ZipExtractor, which unpacks one, using
 * libzip directly both to read what ZipMaker wrote and to craft archives no ordinary tool would
 * make. ArchiveWriter builds such archives with raw names, Unix modes, encryption, stored data or
 * generated zeros. patch then rewrites the finished bytes for cases libzip will not produce
 * itself. Every slot works in its own subfolder of the one shared tmp_. filesUnder and listing
 * turn the results into string lists that are compared whole, so any stray file or member shows
 * up.
 */
#include "mail/ZipExtractor.h"
#include "mail/ZipMaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <zip.h>

// Archives sent and received: bare names, atomic writes, and unpacking that archives made by
// strangers cannot turn against the disk.
class ZipTest : public QObject
{
    Q_OBJECT
private slots:
    void deriveZipName_data();
    void deriveZipName();
    void packsBareNamesAndNumbersClashes();
    void failedWriteKeepsOldArchive();
    void refusesToOverwriteAnInput();
    void roundTrip();
    void hostileMembersStayInside();
    void linkInsideFolderIsNotFollowed();
    void hostileArchives_data();
    void hostileArchives();
    void stoppedUnpackingLeavesNothing();
    void tooManyMembersStops();
    void notAnArchive();
    // Last: once the program ends, no unpacking starts or goes on.
    void programEndStopsUnpacking();

private:
    // One temporary folder serves every slot for the object's lifetime, so each slot keeps to its
    // own subfolder ("h", "l", "s", "t/<tag>") to avoid seeing another slot's leftovers.
    QTemporaryDir tmp_;
    QString write(const QString &relative, const QByteArray &bytes);
};

// Returns the absolute path of the new fixture; any failure ends the whole run through qFatal
// rather than letting a slot test a missing file.
QString ZipTest::write(const QString &relative, const QByteArray &bytes)
{
    const QString path = tmp_.filePath(relative);
    // Relative paths such as "one/a.jpg" need their parent folders made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A short write counts as a failure just like a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

namespace {

// Member names and sizes of an archive, in archive order.
QStringList listing(const QString &zipPath)
{
    QStringList names;
    int code = 0;
    // On failure a single "<unreadable>" entry is returned, so the comparison fails and shows why
    // instead of crashing.
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!z)
        return {QStringLiteral("<unreadable>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // Each entry reads "name=size" with the uncompressed size, e.g. "a.jpg=7" for the 7 bytes
        // "first a".
        names << QStringLiteral("%1=%2").arg(QString::fromUtf8(st.name)).arg(st.size);
    }
    // Closes read-only without writing anything back.
    zip_discard(z);
    return names;
}

// Writes an archive with hand-made members, the way a hostile sender would.
class ArchiveWriter
{
public:
    explicit ArchiveWriter(const QString &path)
    {
        int code = 0;
        // ZIP_TRUNCATE replaces any archive already at the path.
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    }
    // ZIP_FL_ENC_RAW keeps the name bytes exactly as given, so "../escaped" or "C:\\abs.txt" reach
    // the extractor unchanged. The mode goes into the upper 16 bits of the external attributes
    // with a Unix host, where Unix tools keep file type and permissions; this is how members
    // become symlinks, devices or fifos. For a symlink, data is the link target. Returns the
    // member index for encrypt or store.
    zip_int64_t add(const QByteArray &name, const QByteArray &data, mode_t mode = S_IFREG | 0644)
    {
        // libzip reads buffer sources only at zip_close, so the bytes are kept in buffers_ until
        // then.
        buffers_.append(data);
        zip_source_t *s =
            zip_source_buffer(zip_, buffers_.last().constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(zip_, name.constData(), s, ZIP_FL_ENC_RAW);
        zip_file_set_external_attributes(zip_, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(mode) << 16);
        return i;
    }
    void encrypt(zip_int64_t index)
    {
        // The extractor knows no password, so a member encrypted here is always refused.
        zip_file_set_encryption(zip_, zip_uint64_t(index), ZIP_EM_AES_256, "secret");
    }
    void store(zip_int64_t index)
    {
        // Stored without compression, the member's bytes appear literally in the file, which lets
        // a patch find and replace them.
        zip_set_file_compression(zip_, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The data comes from the zeros callback, so a member of 1 GiB needs no memory, and deflate at
    // level 1 shrinks it to a small archive that still declares the full size.
    zip_int64_t addZeros(const QByteArray &name, qint64 size)
    {
        // libzip pulls source data at close, and all sources read zeros_ then, so only one
        // addZeros per writer gives the size asked for.
        zeros_ = size;
        zip_source_t *s = zip_source_function(zip_, &ArchiveWriter::zeros, this);
        const zip_int64_t i = zip_file_add(zip_, name.constData(), s, 0);
        zip_set_file_compression(zip_, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        return i;
    }
    bool close() { return zip_close(zip_) == 0; }

private:
    // Called by libzip with this writer as self; it serves size zeros and nothing else.
    static zip_int64_t zeros(void *self, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *w = static_cast<ArchiveWriter *>(self);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Each open restarts the count, so a second read pass gets the full size again.
            w->left_ = w->zeros_;
            return 0;
        case ZIP_SOURCE_READ: {
            // Hands out at most what is left: with 100 bytes left and len 8192 it returns 100,
            // then 0, which ends the data.
            const qint64 n = std::min<qint64>(qint64(len), w->left_);
            std::memset(data, 0, size_t(n));
            w->left_ -= n;
            return n;
        }
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            // Announcing the size lets libzip record the uncompressed length before reading.
            st->size = zip_uint64_t(w->zeros_);
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        // CLOSE and FREE land here; there is nothing to release.
        default:
            return 0;
        }
    }
    zip_t *zip_ = nullptr;
    QList<QByteArray> buffers_;
    qint64 zeros_ = 0;
    qint64 left_ = 0;
};

// Every entry under dir, folders, hidden files and links included, relative to dir and sorted, so
// a test catches any extra folder or link as well as extra files. A folder that does not exist
// gives an empty list.
QStringList filesUnder(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dir).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

// The rows show the rule: only the last path part counts, its text up to the first dot that is not
// a leading one is kept, and ".Zip" is added; "x.tar.gz" becomes "x.Zip", ".profile" becomes
// ".profile.Zip".
void ZipTest::deriveZipName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("zip");
    QTest::newRow("dot in a folder is not the cut") << "/home/u/My.Docs/pic.jpg"
                                                    << "/home/u/My.Docs/pic.Zip";
    QTest::newRow("hidden folder") << "/home/u/.cache/x.tar.gz"
                                   << "/home/u/.cache/x.Zip";
    QTest::newRow("no dot in the name") << "/d/readme"
                                        << "/d/readme.Zip";
    QTest::newRow("leading dot belongs to the name") << "/d/.profile"
                                                     << "/d/.profile.Zip";
    QTest::newRow("bare name") << "a.b.c"
                               << "a.Zip";
}

void ZipTest::deriveZipName()
{
    QFETCH(QString, first);
    QFETCH(QString, zip);
    QCOMPARE(ZipMaker::deriveZipName(first), zip);
}

// Folders are dropped, so two "a.jpg" clash and the second becomes "a (2).jpg". "A.JPG" also
// clashes, ignoring case, and takes the next number, 3. Sizes show which content went where: 7 is
// "first a", 9 is "second a!".
void ZipTest::packsBareNamesAndNumbersClashes()
{
    const QStringList files{write("one/a.jpg", "first a"), write("two/a.jpg", "second a!"),
                            write("one/b.txt", "bee"), write("three/A.JPG", "upper")};
    const QString zip = tmp_.filePath("out.zip");
    QCOMPARE(ZipMaker::MakeZipFile(files, zip), std::nullopt);
    QCOMPARE(listing(zip), (QStringList{"a.jpg=7", "a (2).jpg=9", "b.txt=3", "A (3).JPG=5"}));
}

// The second call fails on the missing input and names it, and the archive from the first call is
// still there with its one member, so a failed write never replaces the target.
void ZipTest::failedWriteKeepsOldArchive()
{
    const QString zip = tmp_.filePath("keep.zip");
    QCOMPARE(ZipMaker::MakeZipFile({write("k/old.txt", "old")}, zip), std::nullopt);
    const auto error =
        ZipMaker::MakeZipFile({write("k/new.txt", "new"), tmp_.filePath("k/missing.txt")}, zip);
    QVERIFY(error && error->contains("missing.txt"));
    QCOMPARE(listing(zip), QStringList{"old.txt=3"});
}

// The output path is the input itself; an error comes back and the input keeps its four bytes.
void ZipTest::refusesToOverwriteAnInput()
{
    const QString first = write("same/readme", "text");
    const auto error = ZipMaker::MakeZipFile({first}, first);
    QVERIFY(error.has_value());
    QFile f(first);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("text"));
}

void ZipTest::roundTrip()
{
    // 100000 equal bytes also exercise real compression on the way out and back.
    const QStringList files{write("r/a.jpg", "AAAA"), write("r/b.jpg", QByteArray(100000, 'b'))};
    const QString zip = tmp_.filePath("r/photos.zip");
    QCOMPARE(ZipMaker::MakeZipFile(files, zip), std::nullopt);
    const auto result = ZipExtractor().extract(zip, tmp_.filePath("r/photos"));
    QCOMPARE(result.error, std::nullopt);
    // Names come back in archive order, relative to the target folder.
    QCOMPARE(result.extracted, (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(QFileInfo(tmp_.filePath("r/photos/b.jpg")).size(), 100000);
}

void ZipTest::hostileMembersStayInside()
{
    const QString outside = tmp_.filePath("h/outside-target");
    const QString zip = tmp_.filePath("h/hostile.zip");
    QDir().mkpath(tmp_.filePath("h"));
    ArchiveWriter w(zip);
    w.add("../escaped", "x");
    w.add("sub/../../escaped2", "x");
    w.add(QFile::encodeName(outside), "x");
    w.add("..\\win-escaped", "x");
    w.add("C:\\abs.txt", "x");
    w.add("link", QFile::encodeName(outside), S_IFLNK | 0777);
    w.add("device", "", S_IFCHR | 0644);
    w.add("fifo", "", S_IFIFO | 0644);
    w.add("ok.txt", "fine");
    w.add("sub/inner.txt", "inner");
    w.add("win\\file.txt", "odd");
    QVERIFY(w.close());

    const auto result = ZipExtractor().extract(zip, tmp_.filePath("h/unpacked"));
    QCOMPARE(result.error, std::nullopt);
    QCOMPARE(result.extracted, (QStringList{"ok.txt", "sub/inner.txt", "win/file.txt"}));
    // Eight refusals: both ".." paths, the absolute path, "..\\win-escaped", "C:\\abs.txt", the
    // link, the device and the fifo.
    QCOMPARE(result.refused.size(), 8);
    // Listing all of "h", not just "unpacked", proves nothing landed beside the target,
    // "outside-target" included. "win\\file.txt" ends up as win/file.txt, so a backslash is taken
    // as a folder separator.
    QCOMPARE(filesUnder(tmp_.filePath("h")),
             (QStringList{"hostile.zip", "unpacked", "unpacked/ok.txt", "unpacked/sub",
                          "unpacked/sub/inner.txt", "unpacked/win", "unpacked/win/file.txt"}));
}

// A link named "sub" already in the target points elsewhere; a member under "sub/" is refused
// instead of written through it, and the folder it points to stays empty.
void ZipTest::linkInsideFolderIsNotFollowed()
{
    const QString away = tmp_.filePath("l/away");
    QDir().mkpath(away);
    QDir().mkpath(tmp_.filePath("l/unpacked"));
    QVERIFY(QFile::link(away, tmp_.filePath("l/unpacked/sub")));
    const QString zip = tmp_.filePath("l/link.zip");
    ArchiveWriter w(zip);
    w.add("sub/planted.txt", "x");
    QVERIFY(w.close());
    const auto result = ZipExtractor().extract(zip, tmp_.filePath("l/unpacked"));
    QVERIFY(result.extracted.isEmpty());
    QCOMPARE(result.refused.size(), 1);
    QVERIFY(QDir(away).isEmpty());
}

namespace {

// Rewrites bytes of a written archive, as a damaged or crafted one would have them.
void patch(const QString &path, const std::function<void(QByteArray &)> &change)
{
    // Reads the whole file, changes it in memory and writes it back from the start without
    // truncating, so a change must keep the length, as every caller's equal-length replacements
    // do.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot patch %s", qPrintable(path));
    QByteArray bytes = f.readAll();
    change(bytes);
    f.seek(0);
    f.write(bytes);
}

// Sets the compression method of every member to one that is not implemented (implode).
void unknownMethod(QByteArray &bytes)
{
    // Each signature starts a header. Per the ZIP format, the two-byte little-endian method field
    // sits 8 bytes into a local header and 10 into a central header, so writing 6 then 0 sets
    // method 6 in both copies.
    for (const auto &[signature, offset] :
         {std::pair<QByteArray, int>{QByteArray("PK\x03\x04", 4), 8},
          std::pair<QByteArray, int>{QByteArray("PK\x01\x02", 4), 10}}) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0;
             at = bytes.indexOf(signature, at + 4)) {
            bytes[at + offset] = char(6);
            bytes[at + offset + 1] = 0;
        }
    }
}

using Build = std::function<void(ArchiveWriter &)>;
using Patch = std::function<void(QByteArray &)>;

} // namespace

// The std::function types must be metatypes to serve as QTest columns.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(Patch)

void ZipTest::hostileArchives_data()
{
    // build fills the writer; damage is an optional byte patch, where an empty Patch means none;
    // refused holds message prefixes; error is the whole error text, empty for none; onDisk is the
    // sorted filesUnder listing of the output.
    QTest::addColumn<Build>("build");
    QTest::addColumn<Patch>("damage");
    QTest::addColumn<QStringList>("extracted");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("renamed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("onDisk");

    const QByteArray deep = QByteArray("d/").repeated(1000) + "deep.txt";
    // 64 folders is the deepest allowed, against 1000 for deep.
    const QByteArray allowed = QByteArray("d/").repeated(64) + "deep.txt";
    QStringList allowedOnDisk;
    for (int depth = 1; depth <= 64; ++depth)
        allowedOnDisk << QStringList(depth, "d").join('/');
    allowedOnDisk << QString::fromLatin1(allowed);

    QTest::newRow("duplicate names are both kept")
        << Build([](ArchiveWriter &w) {
               // libzip will not add a second member under a name it already holds, so "a.tx#" and
               // "sub/#" stand in at the same length and the patch turns them into exact
               // duplicates in every header. "A.TXT" differs only in case and keeps its own name.
               w.add("a.txt", "first");
               w.add("a.tx#", "second");
               w.add("sub/b", "1");
               w.add("sub/#", "2");
               w.add("A.TXT", "other case");
           })
        << Patch([](QByteArray &b) { b.replace("a.tx#", "a.txt").replace("sub/#", "sub/b"); })
        << QStringList{"a.txt", "a (2).txt", "sub/b", "sub/b (2)", "A.TXT"} << QStringList{}
        << QStringList{"a.txt: a second file of that name, unpacked as a (2).txt",
                       "sub/b: a second file of that name, unpacked as b (2)"}
        << QString() << QStringList{"A.TXT", "a (2).txt", "a.txt", "sub", "sub/b", "sub/b (2)"};
    QTest::newRow("an encrypted member is named, the others unpacked")
        << Build([](ArchiveWriter &w) {
               w.add("before.txt", "1");
               w.encrypt(w.add("secret.txt", "hidden"));
               w.add("after.txt", "2");
           })
        << Patch() << QStringList{"before.txt", "after.txt"}
        << QStringList{"secret.txt: it is encrypted, and no password is known for it"}
        << QStringList{} << QString() << QStringList{"after.txt", "before.txt"};
    // The refusal message quotes the method number that unknownMethod writes.
    QTest::newRow("an unknown method is named")
        << Build([](ArchiveWriter &w) { w.add("odd.bin", "data"); }) << Patch(unknownMethod)
        << QStringList{}
        << QStringList{"odd.bin: it is packed with a method that cannot be unpacked (method 6)"}
        << QStringList{} << QString() << QStringList{};
    QTest::newRow("damaged data leaves that member out") << Build([](ArchiveWriter &w) {
        // Stored, so the patch can change the data itself; the CRC no longer matches and only that
        // member is left out.
        w.store(w.add("bad.txt", "AAAAAAAAAAAAAAAAAAAAAAAA"));
        w.add("good.txt", "fine");
    }) << Patch([](QByteArray &b) {
        b.replace("AAAAAAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBBBBBB");
    }) << QStringList{"good.txt"} << QStringList{"bad.txt: CRC error"}
                                                         << QStringList{} << QString()
                                                         << QStringList{"good.txt"};
    QTest::newRow("a member 1000 folders deep is left out, no folder made")
        << Build([deep](ArchiveWriter &w) {
               w.add(deep, "x");
               w.add("ok.txt", "y");
           })
        << Patch() << QStringList{"ok.txt"}
        << QStringList{QString::fromLatin1(deep) + ": it lies more than 64 folders deep"}
        << QStringList{} << QString() << QStringList{"ok.txt"};
    QTest::newRow("64 folders deep is unpacked")
        << Build([allowed](ArchiveWriter &w) { w.add(allowed, "x"); }) << Patch()
        << QStringList{QString::fromLatin1(allowed)} << QStringList{} << QStringList{} << QString()
        << allowedOnDisk;
    // The zeros member declares 1 GiB, over the 512 MB limit, so the whole archive is refused and
    // even "first.txt", which comes before it, is never written.
    QTest::newRow("a bomb is refused before anything is written")
        << Build([](ArchiveWriter &w) {
               w.add("first.txt", "small");
               w.addZeros("zeros.bin", qint64(1) << 30);
           })
        << Patch() << QStringList{} << QStringList{} << QStringList{}
        << "The archive unpacks to more than 512 MB; nothing of it was unpacked. It may be an "
           "archive made to fill the disk."
        << QStringList{};
}

void ZipTest::hostileArchives()
{
    QFETCH(Build, build);
    QFETCH(Patch, damage);
    QFETCH(QStringList, extracted);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, renamed);
    QFETCH(QString, error);
    QFETCH(QStringList, onDisk);
    // The data tag names each row's own folder, keeping rows apart in the shared tmp_.
    const QString dir = tmp_.filePath(QStringLiteral("t/%1").arg(QTest::currentDataTag()));
    QDir().mkpath(dir);
    const QString zip = dir + "/in.zip";
    ArchiveWriter w(zip);
    build(w);
    QVERIFY(w.close());
    if (damage)
        patch(zip, damage);

    const auto result = ZipExtractor().extract(zip, dir + "/out");
    // A missing error compares as an empty string, matching rows that expect none.
    QCOMPARE(result.error.value_or(QString()), error);
    QCOMPARE(result.extracted, extracted);
    QCOMPARE(result.refused.size(), refused.size());
    for (int i = 0; i < refused.size(); ++i)
        QVERIFY2(result.refused.at(i).startsWith(refused.at(i)), qPrintable(result.refused.at(i)));
    QCOMPARE(result.renamed, renamed);
    QCOMPARE(filesUnder(dir + "/out"), onDisk);
    // Checks that the numbered copy holds the second member's data, so numbering follows archive
    // order.
    if (extracted.contains("a (2).txt")) {
        QFile second(dir + "/out/a (2).txt");
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("second"));
    }
}

// Five small members and 4 MiB of zeros; the stop callback counts its calls and says yes from call
// stopAt on, once early (3) and once later (8). Either way the result is "Cancelled.", nothing is
// reported as unpacked, and everything written so far is removed while a file that was already
// there stays.
void ZipTest::stoppedUnpackingLeavesNothing()
{
    const QString zip = tmp_.filePath("s/five.zip");
    QDir().mkpath(tmp_.filePath("s/out"));
    write("s/out/kept-from-before.txt", "mine");
    ArchiveWriter w(zip);
    for (int i = 0; i < 5; ++i)
        w.add("sub/" + QByteArray::number(i), "x");
    w.addZeros("big.bin", 4 * 1024 * 1024);
    QVERIFY(w.close());
    for (const int stopAt : {3, 8}) {
        int asked = 0;
        ZipExtractor::Limits limits;
        limits.stopped = [&] { return ++asked >= stopAt; };
        const auto result = ZipExtractor(limits).extract(zip, tmp_.filePath("s/out"));
        QCOMPARE(result.error, QString("Cancelled."));
        QVERIFY(result.extracted.isEmpty());
        QCOMPARE(filesUnder(tmp_.filePath("s/out")), QStringList{"kept-from-before.txt"});
    }
    // A shared flag that is already set cancels before anything is written.
    const auto stop = std::make_shared<std::atomic<bool>>(true);
    QCOMPARE(ZipExtractor({}, stop).extract(zip, tmp_.filePath("s/out")).error,
             QString("Cancelled."));
    QCOMPARE(filesUnder(tmp_.filePath("s/out")), QStringList{"kept-from-before.txt"});
}

// Five one-byte members lie far under maxTotalBytes, so the member count of 4 is what stops the
// extraction, and nothing is written.
void ZipTest::tooManyMembersStops()
{
    const QString zip = tmp_.filePath("m/many.zip");
    QDir().mkpath(tmp_.filePath("m"));
    ArchiveWriter w(zip);
    for (int i = 0; i < 5; ++i)
        w.add(QByteArray::number(i), "x");
    QVERIFY(w.close());
    ZipExtractor::Limits limits;
    limits.maxTotalBytes = 1000;
    limits.maxMembers = 4;
    const auto result = ZipExtractor(limits).extract(zip, tmp_.filePath("m/out"));
    QVERIFY(result.error.has_value());
    QVERIFY(filesUnder(tmp_.filePath("m/out")).isEmpty());
}

void ZipTest::notAnArchive()
{
    // Starts like an archive but holds nothing valid beyond that.
    const QString bogus = write("n/bogus.zip", "PK\x03\x04 not really");
    const auto result = ZipExtractor().extract(bogus, tmp_.filePath("n/bogus"));
    QVERIFY(result.error.has_value());
    QVERIFY(result.extracted.isEmpty());
}

// stopAll affects every extractor made afterwards, which is why this slot is declared last: Qt
// runs slots in declaration order.
void ZipTest::programEndStopsUnpacking()
{
    const QString zip = tmp_.filePath("e/one.zip");
    QDir().mkpath(tmp_.filePath("e"));
    ArchiveWriter w(zip);
    w.add("one.txt", "1");
    QVERIFY(w.close());
    ZipExtractor::stopAll();
    QCOMPARE(ZipExtractor().extract(zip, tmp_.filePath("e/out")).error, QString("Cancelled."));
    QVERIFY(filesUnder(tmp_.filePath("e/out")).isEmpty());
}

QTEST_GUILESS_MAIN(ZipTest)
#include "ZipTest.moc"

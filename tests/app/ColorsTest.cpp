/*
 * Tests reading and writing the colour file, which has one signed decimal number per CRLF-ended
 * line, one line for each TGlobals field in the order Colors::FileOrder gives. Each test fills the
 * fields, writes or loads a file in a temporary folder, and compares the fields as one list in
 * that order. A load stops at the first bad line and returns false, leaving the later fields as
 * they were. A file that simply ends early loads, and the fields past its end read as 0. A save
 * gives a result that tests as false on success and leaves the old file in place when it fails.
 */
#include "app/Colors.h"

#include "AsNobody.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A value in every field that no default and no file below uses.
constexpr qint32 Untouched = 0x123456;

// Reads the fields in file order, so two TGlobals compare as lists and a mismatch shows its
// position.
QList<qint32> fields(const TGlobals &g)
{
    QList<qint32> values;
    for (qint32 TGlobals::*field : Colors::FileOrder)
        values << g.*field;
    return values;
}

// Every field is marked Untouched before the defaults are applied, so a field that
// SetDefaultColors does not set still holds Untouched afterwards.
TGlobals defaults()
{
    TGlobals g;
    for (qint32 TGlobals::*field : Colors::FileOrder)
        g.*field = Untouched;
    Colors::SetDefaultColors(g);
    return g;
}

// Writes the values the way the file does: signed decimal, each ended by CRLF.
QByteArray linesOf(const QList<qint32> &values)
{
    QByteArray bytes;
    for (qint32 value : values)
        bytes += QByteArray::number(value) + "\r\n";
    return bytes;
}

// 1, -2, 3, -4 ... : every line different, signs mixed.
QList<qint32> distinct(int count)
{
    QList<qint32> values;
    // Odd i give i * 1000 and even i give -16777216 - i, so i = 1 gives 1000 and i = 2 gives
    // -16777218.
    for (int i = 1; i <= count; ++i)
        values << (i % 2 ? i * 1000 : -16777216 - i);
    return values;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The QFile closes when it leaves scope, so the bytes are on disk before the caller loads
    // them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class ColorsTest : public QObject
{
    Q_OBJECT
private slots:
    void defaultsInFileForm();
    void load_data();
    void load();
    void roundTripWritesSignedDecimalLines();
    void findsAndKeepsTheFileNameSpelling();
    void failedSaveReportsAndKeepsOldFile();
};

void ColorsTest::defaultsInFileForm()
{
    const TGlobals g = defaults();
    // The 21 defaults in file order; the fifth stays Untouched because SetDefaultColors leaves
    // that field alone.
    const QList<qint32> expected{-16777211, 8421504, -16777208, -16777194, Untouched, -16777208,
                                 12632256,  0,       16777215,  0,         16777215,  0,
                                 -16777211, 8421504, -16777208, 32896,     8421504,   8388608,
                                 -16777211, 8421504, 0};
    QCOMPARE(fields(g), expected);
}

void ColorsTest::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<qint32>>("expected");

    // Each row starts from defaults(), so a field the loader does not reach shows its default.
    const QList<qint32> base = fields(defaults());
    const QList<qint32> all = distinct(21);

    QTest::newRow("all 21 lines") << linesOf(all) << true << all;

    QList<qint32> ten = distinct(10);
    QList<qint32> tenThenZero = ten;
    // A 10-line file still loads, and fields 11 to 21 are set to 0 rather than kept at their
    // defaults.
    tenThenZero.resize(21, 0);
    QTest::newRow("10 lines: 11 to 21 read as 0") << linesOf(ten) << true << tenThenZero;

    QList<qint32> badAt4 = all.mid(0, 3) + base.mid(3);
    QByteArray bad = linesOf(all.mid(0, 3)) + "blue\r\n" + linesOf(all.mid(4));
    QTest::newRow("a bad number stops the reading") << bad << false << badAt4;

    // 4294967295 fits in 32 unsigned bits but not in qint32, so it is refused just as the letters
    // are, with the same result.
    QByteArray tooBig = linesOf(all.mid(0, 3)) + "4294967295\r\n" + linesOf(all.mid(4));
    QTest::newRow("a number past 32 bits stops the reading") << tooBig << false << badAt4;

    QByteArray blanks = "   -16777211   \n\t12\r\n" + linesOf(all.mid(2));
    QList<qint32> blanksRead = all;
    blanksRead[0] = -16777211;
    blanksRead[1] = 12;
    QTest::newRow("blanks around a number, LF line ends") << blanks << true << blanksRead;

    // An empty file loads, and every field becomes 0.
    QTest::newRow("empty file reads as all 0") << QByteArray() << true << QList<qint32>(21, 0);

    // The length of 11 keeps the embedded zero byte; the first line already fails, so no field
    // changes.
    QByteArray binary("\xff\xfe\x00\x01garbage", 11);
    QTest::newRow("binary bytes stop at once") << binary << false << base;
}

void ColorsTest::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QList<qint32>, expected);
    QTemporaryDir dir;
    // The file takes the name Colors::FileName in a fresh folder, which goes away with dir.
    const QString path = dir.filePath(Colors::FileName);
    writeFile(path, bytes);
    TGlobals g = defaults();
    QCOMPARE(Colors::LoadColors(path, g), ok);
    QCOMPARE(fields(g), expected);
}

void ColorsTest::roundTripWritesSignedDecimalLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Colors::FileName);
    TGlobals g;
    Colors::SetDefaultColors(g);
    g.ToolbarEndColor = 255;
    g.ButtonTextColor = std::numeric_limits<qint32>::min();
    // The negation is there because a result that tests as false means the save worked.
    QVERIFY(!Colors::SaveColors(path, g));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("-16777211\r\n8421504\r\n-16777208\r\n-16777194\r\n255\r\n"));
    QVERIFY(bytes.endsWith("\r\n8421504\r\n-2147483648\r\n"));
    // 21 CRLFs: one per field, with the last line ended as well.
    QCOMPARE(bytes.count("\r\n"), 21);

    TGlobals back;
    // A full file sets all 21 fields, so back matches g even though it starts unset.
    QVERIFY(Colors::LoadColors(path, back));
    QCOMPARE(fields(back), fields(g));

    // A missing file keeps whatever the fields held.
    TGlobals untouched = defaults();
    // The folder does not exist, so the load fails and every field, Untouched included, stays as
    // it was.
    QVERIFY(!Colors::LoadColors(dir.filePath("nothing/Colors.Ini"), untouched));
    QCOMPARE(fields(untouched), fields(defaults()));
}

void ColorsTest::findsAndKeepsTheFileNameSpelling()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("COLORS.INI"), linesOf(distinct(21)));
    TGlobals g;
    // The file is spelled COLORS.INI, but a load through Colors::FileName still finds it.
    QVERIFY(Colors::LoadColors(dir.filePath(Colors::FileName), g));
    QCOMPARE(fields(g), distinct(21));

    QVERIFY(!Colors::SaveColors(dir.filePath(Colors::FileName), defaults()));
    // The save writes over the file that exists instead of adding a second file with the other
    // spelling.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"COLORS.INI"});
}

void ColorsTest::failedSaveReportsAndKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Colors::FileName);
    writeFile(path, linesOf(distinct(21)));
    // The folder keeps only read and enter rights, and the save runs while an AsNobody object is
    // in scope.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto error = [&] {
        const AsNobody nobody;
        return Colors::SaveColors(path, defaults());
    }();
    // Rights come back before any check, so that QTemporaryDir can remove the folder even if the
    // test stops.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A process whose rights pass over folder permissions saves anyway, which leaves nothing to
    // check.
    if (!error)
        QSKIP("running with rights that ignore folder permissions");
    TGlobals g;
    // The failed save must leave the old file whole.
    QVERIFY(Colors::LoadColors(path, g));
    QCOMPARE(fields(g), distinct(21));
}

QTEST_GUILESS_MAIN(ColorsTest)
#include "ColorsTest.moc"

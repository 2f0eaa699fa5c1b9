/*
 * Tests the options file and the start-up choices taken from it. The file has 27 CRLF lines in
 * fixed order: four texts (start, last and search page, main picture), the main window's left,
 * top, height and width, the same four for the help window, the sender, ten receivers and four
 * TRUE/FALSE flags. A maximised window adds a 28th line. Each load test writes bytes to a
 * temporary Options.INI after SetDefaultOptions and checks what LoadOptions leaves in TGlobals and
 * MainWindowRect. A bad number stops the reading with false; a file that ends early loads, and the
 * lines past its end read as empty, 0 or false.
 */
#include "app/Options.h"

#include "AsNobody.h"
#include "app/Startup.h"
#include "app/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the path of Options.INI in dir; the file lasts only as long as dir.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("Options.INI");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray fullFile()
{
    // Each of the 27 lines holds a distinct value, and the flags TRUE, FALSE, true and True show
    // that case does not matter.
    return "http://start/\r\nhttp://last/\r\nhttp://search/\r\n/pics/main.png\r\n"
           "10\r\n20\r\n700\r\n900\r\n1\r\n2\r\n3\r\n4\r\nme@example.org\r\n"
           "a1\r\na2\r\na3\r\na4\r\na5\r\na6\r\na7\r\na8\r\na9\r\na10\r\n"
           "TRUE\r\nFALSE\r\ntrue\r\nTrue\r\n";
}

struct Loaded
{
    TGlobals g;
    MainWindowRect rect;
    bool ok = false;
};

// Defaults are set first, as at start-up, so a test can tell which fields the loader overwrote;
// the folder and file are gone once this returns.
Loaded load(const QByteArray &bytes)
{
    QTemporaryDir dir;
    Loaded result;
    Options::SetDefaultOptions(result.g);
    result.ok = Options::LoadOptions(writeFile(dir, bytes), result.g, result.rect);
    return result;
}

} // namespace

class OptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryLine();
    void defaults();
    void badNumberStopsReading();
    void shortFileCountsAsRead();
    void flags_data();
    void flags();
    void integersAndTexts_data();
    void integersAndTexts();
    void missingFileFailsAndClearsLastPage();
    void survivesAnyBytes();
    void roundTrip();
    void maximizedLine_data();
    void maximizedLine();
    void failedSaveKeepsOldFile();
    void rememberedPages_data();
    void rememberedPages();
    void currentListFromFirstNode_data();
    void currentListFromFirstNode();
};

void OptionsTest::readsEveryLine()
{
    const Loaded l = load(fullFile());
    QVERIFY(l.ok);
    QCOMPARE(l.g.StartPage, QString("http://start/"));
    QCOMPARE(l.g.LastPage, QString("http://last/"));
    QCOMPARE(l.g.SearchPage, QString("http://search/"));
    QCOMPARE(l.g.MainPicture, QString("/pics/main.png"));
    QCOMPARE(l.rect.WindowLeft, 10);
    QCOMPARE(l.rect.WindowTop, 20);
    QCOMPARE(l.rect.WindowHeight, 700);
    QCOMPARE(l.rect.WindowWidth, 900);
    QCOMPARE((QList<int>{l.g.HelpLeft, l.g.HelpTop, l.g.HelpHeight, l.g.HelpWidth}),
             (QList<int>{1, 2, 3, 4}));
    QCOMPARE(l.g.FromAddress, QString("me@example.org"));
    QCOMPARE(l.g.ToAddresses[0], QString("a1"));
    QCOMPARE(l.g.ToAddresses[9], QString("a10"));
    QVERIFY(l.g.BoldText);
    // FALSE is the only flag word that is off, and it stands on the GridLines line.
    QVERIFY(!l.g.GridLines);
    QVERIFY(l.g.MaximizeWindows);
    QVERIFY(l.g.StartTips);
}

void OptionsTest::defaults()
{
    TGlobals g;
    g.StartPage = "keep";
    g.ToAddresses[3] = "gone";
    g.GridLines = true;
    // StartPage keeps its value, while the receivers are emptied and GridLines is turned off.
    Options::SetDefaultOptions(g);
    QCOMPARE(g.StartPage, QString("keep"));
    QVERIFY(g.ToAddresses[3].isEmpty());
    QVERIFY(!g.GridLines);
    QCOMPARE((QList<int>{g.HelpLeft, g.HelpTop, g.HelpHeight, g.HelpWidth}),
             (QList<int>{450, 100, 400, 600}));
    QVERIFY(!g.SearchPage.isEmpty());
}

void OptionsTest::badNumberStopsReading()
{
    const Loaded l = load("s\r\nl\r\nq\r\np\r\nletters\r\n5\r\n6\r\n7\r\n");
    QVERIFY(!l.ok);
    QCOMPARE(l.g.MainPicture, QString("p"));
    QCOMPARE(l.rect.WindowTop, 0);
    QCOMPARE(l.rect.WindowWidth, 0);
    QCOMPARE(l.g.HelpLeft, 450);
    QCOMPARE(l.g.HelpWidth, 600);
    QVERIFY(!l.g.BoldText && !l.g.StartTips);

    // What start-up writes back at once: the four texts as read, the flags false.
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.INI");
    // Saving this state writes a full 27-line file: the texts as read, and each flag as FALSE.
    QVERIFY(!Options::SaveOptions(path, l.g, l.rect));
    const QStringList lines = TextFile::readLines(path).lines;
    QCOMPARE(lines.size(), 27);
    QCOMPARE(lines.mid(0, 4), (QStringList{"s", "l", "q", "p"}));
    QCOMPARE(lines.mid(23), (QStringList{"FALSE", "FALSE", "FALSE", "FALSE"}));
}

void OptionsTest::shortFileCountsAsRead()
{
    TGlobals g;
    Options::SetDefaultOptions(g);
    // The flags are on and rect is nonzero before the load, so each field the four-line file does
    // not reach shows as cleared.
    g.BoldText = g.StartTips = true;
    MainWindowRect rect{5, 5, 5, 5};
    QTemporaryDir dir;
    // A short file counts as read, and every number, text and flag past its end becomes 0, empty
    // or false.
    QVERIFY(Options::LoadOptions(writeFile(dir, "a\r\nb\r\nc\r\nd\r\n"), g, rect));
    QCOMPARE(rect.WindowLeft, 0);
    QCOMPARE(rect.WindowWidth, 0);
    QCOMPARE(g.HelpLeft, 0);
    QCOMPARE(g.HelpWidth, 0);
    QVERIFY(g.FromAddress.isEmpty() && g.ToAddresses[9].isEmpty());
    QVERIFY(!g.BoldText && !g.StartTips);
}

void OptionsTest::flags_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("on");
    // Only the word TRUE, in any mix of case, turns a flag on.
    for (const char *yes : {"TRUE", "true", "True", "tRuE"})
        QTest::newRow(yes) << QByteArray(yes) << true;
    // Anything else is off, including an empty line and TRUE with a blank before or after it.
    for (const char *no : {"FALSE", "yes", "1", "", " TRUE", "TRUE "})
        QTest::newRow(QByteArray("'") + no + "'") << QByteArray(no) << false;
}

void OptionsTest::flags()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, on);
    QByteArray file = fullFile();
    // The file is cut just before its flag lines, which keeps 23 lines, and then the same text is
    // written on all four flag lines.
    file = file.left(file.indexOf("TRUE\r\nFALSE"));
    const Loaded l = load(file + text + "\r\n" + text + "\r\n" + text + "\r\n" + text + "\r\n");
    QVERIFY(l.ok);
    QCOMPARE(l.g.BoldText, on);
    QCOMPARE(l.g.GridLines, on);
    QCOMPARE(l.g.MaximizeWindows, on);
    QCOMPARE(l.g.StartTips, on);
}

void OptionsTest::integersAndTexts_data()
{
    QTest::addColumn<QByteArray>("line5");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("left");
    QTest::newRow("blanks around") << QByteArray("  -20  ") << true << -20;
    QTest::newRow("tab before") << QByteArray("\t7") << true << 7;
    QTest::newRow("plus sign") << QByteArray("+12") << true << 12;
    QTest::newRow("rest skipped") << QByteArray("15 px") << true << 15;
    // A blank line reads as 0 and does not stop the reading.
    QTest::newRow("blank line") << QByteArray("") << true << 0;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483648LL);
    // One past the int maximum, digits followed straight by letters, and hex all fail, and the
    // left edge is then 0.
    QTest::newRow("overflow") << QByteArray("2147483648") << false << 0;
    QTest::newRow("letters after digits") << QByteArray("12ab") << false << 0;
    QTest::newRow("hex") << QByteArray("0x10") << false << 0;
}

void OptionsTest::integersAndTexts()
{
    QFETCH(QByteArray, line5);
    QFETCH(bool, ok);
    QFETCH(int, left);
    const Loaded l = load("  start  \r\nl\r\ns\r\np\r\n" + line5 + "\r\n");
    QCOMPARE(l.ok, ok);
    // Texts keep their blanks, while numbers are read past them.
    QCOMPARE(l.g.StartPage, QString("  start  "));
    QCOMPARE(l.rect.WindowLeft, left);
}

void OptionsTest::missingFileFailsAndClearsLastPage()
{
    TGlobals g;
    g.LastPage = "http://old/";
    MainWindowRect rect;
    // A missing file returns false and still empties LastPage.
    QVERIFY(!Options::LoadOptions("/nonexistent/Options.INI", g, rect));
    QVERIFY(g.LastPage.isEmpty());
}

void OptionsTest::survivesAnyBytes()
{
    QByteArray junk;
    // 4096 bytes stepped by 7919 modulo 256, which gives many different byte values.
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 7919) % 256);
    const QByteArray huge(1 << 20, 'x');
    // Junk, a 1 MiB line, zero bytes, stray high bytes and 100000 empty lines must load without
    // crashing; the results themselves are not checked.
    for (const QByteArray &bytes : {junk, huge, QByteArray("\0\0\0\r\n\0", 6),
                                    QByteArray("\xff\xfe\xc3(\r\n"), QByteArray(100000, '\n')}) {
        const Loaded l = load(bytes);
        Q_UNUSED(l);
    }
    const Loaded l = load(huge + "\r\nsecond");
    QCOMPARE(l.g.StartPage.size(), huge.size());
    QCOMPARE(l.g.LastPage, QString("second"));
}

void OptionsTest::roundTrip()
{
    TGlobals g;
    Options::SetDefaultOptions(g);
    // Blanks at both ends, URL punctuation and a non-ASCII letter must come back unchanged.
    g.StartPage = QString::fromUtf8(" http://x/?a=b&c=\xc3\xa9 ");
    g.LastPage = "file:///tmp/a page.htm";
    g.MainPicture = "/home/u/pic.png";
    g.FromAddress = "me@x";
    for (int i = 0; i < 10; ++i)
        g.ToAddresses[i] = QString("to%1@x").arg(i);
    g.BoldText = g.MaximizeWindows = true;
    g.HelpLeft = -5;
    MainWindowRect rect{-8, 0, 600, 2000};
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.INI");
    // The negation is there because a result that tests as false means the save worked.
    QVERIFY(!Options::SaveOptions(path, g, rect));
    TGlobals back;
    MainWindowRect backRect;
    QVERIFY(Options::LoadOptions(path, back, backRect));
    QCOMPARE(back.StartPage, g.StartPage);
    QCOMPARE(back.LastPage, g.LastPage);
    QCOMPARE(back.MainPicture, g.MainPicture);
    QCOMPARE(back.ToAddresses, g.ToAddresses);
    QCOMPARE(back.HelpLeft, -5);
    QCOMPARE(backRect.WindowLeft, -8);
    QCOMPARE(backRect.WindowWidth, 2000);
    QVERIFY(back.BoldText && back.MaximizeWindows && !back.GridLines && !back.StartTips);
}

void OptionsTest::maximizedLine_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("lines");
    // A normal window gives 27 lines; a maximised one adds a 28th line.
    QTest::newRow("normal window keeps 27 lines") << false << 27;
    QTest::newRow("maximised window adds line 28") << true << 28;
}

void OptionsTest::maximizedLine()
{
    QFETCH(bool, maximized);
    QFETCH(int, lines);
    TGlobals g;
    Options::SetDefaultOptions(g);
    g.StartTips = true;
    // The fifth member is Maximized, and the first four are left, top, height and width.
    MainWindowRect rect{30, 20, 500, 700, maximized};
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.INI");
    QVERIFY(!Options::SaveOptions(path, g, rect));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("\r\n"), lines);
    TGlobals back;
    // backRect starts with the opposite Maximized value, so the load has to set it.
    MainWindowRect backRect{0, 0, 0, 0, !maximized};
    QVERIFY(Options::LoadOptions(path, back, backRect));
    QCOMPARE(backRect.Maximized, maximized);
    // The normal rectangle is what comes back when the user restores the window.
    QCOMPARE(backRect.WindowLeft, 30);
    // A width of 700 shows the saved rectangle is the normal one even when the window is
    // maximised.
    QCOMPARE(backRect.WindowWidth, 700);
    // StartTips must still read right whether or not the extra line is present.
    QVERIFY(back.StartTips);
}

void OptionsTest::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.INI");
    TGlobals g;
    g.StartPage = "first";
    MainWindowRect rect;
    QVERIFY(!Options::SaveOptions(path, g, rect));
    // The folder loses its write right, and the second save runs while an AsNobody object is in
    // scope.
    QFile(dir.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    g.StartPage = "second";
    const auto error = [&] {
        const AsNobody nobody;
        return Options::SaveOptions(path, g, rect);
    }();
    // Rights come back before any check, so the folder can be read and removed.
    QFile(dir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A process whose rights pass over folder permissions saves anyway, which leaves nothing to
    // check.
    if (!error)
        QSKIP("running as a user who may write anywhere");
    QCOMPARE(TextFile::readLines(path).lines.value(0), QString("first"));
    QCOMPARE(TextFile::readLines(path).lines.size(), 27);
}

void OptionsTest::rememberedPages_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("pages");
    // Pages open in the order last, search, start, and an empty page is skipped.
    QTest::newRow("first start") << ""
                                 << "http://s/"
                                 << "file:///w.htm" << QStringList{"http://s/", "file:///w.htm"};
    QTest::newRow("all three") << "http://l/"
                               << "http://s/"
                               << "http://st/"
                               << QStringList{"http://l/", "http://s/", "http://st/"};
    // A start page equal to the last page, apart from case, is dropped.
    QTest::newRow("start is last but for case")
        << "HTTP://A/"
        << "http://s/"
        << "http://a/" << QStringList{"HTTP://A/", "http://s/"};
    // The search page is not compared with the last page, so the same page can open twice.
    QTest::newRow("search equal to last still opens")
        << "http://s/"
        << "http://s/"
        << "" << QStringList{"http://s/", "http://s/"};
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << QStringList{};
}

void OptionsTest::rememberedPages()
{
    QFETCH(QString, last);
    QFETCH(QString, search);
    QFETCH(QString, start);
    QFETCH(QStringList, pages);
    TGlobals g;
    g.LastPage = last;
    g.SearchPage = search;
    g.StartPage = start;
    QCOMPARE(Startup::rememberedPages(g), pages);
}

void OptionsTest::currentListFromFirstNode_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("list");
    // The list name is the text before a dash with a blank on each side.
    QTest::newRow("one letter") << "A - things"
                                << "A";
    QTest::newRow("name") << "News - daily reading"
                          << "News";
    QTest::newRow("no dash") << "News"
                             << "";
    // The result is empty when there is no such dash or nothing stands before it.
    QTest::newRow("dash first") << "- x"
                                << "";
    QTest::newRow("dash second") << "a-x"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void OptionsTest::currentListFromFirstNode()
{
    QFETCH(QString, node);
    QFETCH(QString, list);
    QCOMPARE(Startup::currentListFromFirstNode(node), list);
}

QTEST_GUILESS_MAIN(OptionsTest)
#include "OptionsTest.moc"

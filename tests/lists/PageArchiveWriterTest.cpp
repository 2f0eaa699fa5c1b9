/*
 * Tests an archive writer that loads pages in a real web engine profile, saves each as MHTML and
 * packs them into a zip with an index page, and the send helper built on it. A local fixture
 * server serves the pages, and each test function gets a fresh temporary folder so leftovers can
 * be checked. `run` starts a writer and spins the event loop until its `finished` signal delivers
 * the Outcome. The tests read the zip back with ZipExtractor and PageArchiveIndex, and check
 * cancellation, the case where no page is saved, and the Yes/No choice that ScriptedAsk scripts.
 */
#include "lists/PageArchiveWriter.h"

#include "FixtureServer.h"
#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "lists/PageArchiveIndex.h"
#include "lists/PageArchiveSend.h"
#include "mail/ZipExtractor.h"
#include "organiser/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtTest>

using Outcome = TPageArchiveWriter::Outcome;

// Pages loaded by the real engine, saved as web archives and packed: the archive read back
// holds what a receiver needs, under names every system takes, and what failed is named.
class PageArchiveWriterTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void archiveContentsAndNames();
    void cancelLeavesNothing();
    void noPageSavedGivesNoArchive();
    void sendAsksForMailOrFile();

private:
    Outcome run(TPageArchiveWriter &writer, const TPageArchiveWriter::Request &request);
    QStringList leftovers() const;

    // One engine profile, created in initTestCase and shared by every writer and sender in the
    // run.
    QWebEngineProfile *profile_ = nullptr;
    // Replaced before each test function, so leftovers() only ever sees files from the current
    // test.
    std::unique_ptr<QTemporaryDir> dir_;
};

void PageArchiveWriterTest::initTestCase()
{
    // Parented to the test object, so Qt deletes it together with the test object.
    profile_ = new QWebEngineProfile(this);
}

void PageArchiveWriterTest::init()
{
    // Assigning destroys the previous QTemporaryDir, which by default removes its folder with
    // everything in it.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

Outcome PageArchiveWriterTest::run(TPageArchiveWriter &writer,
                                   const TPageArchiveWriter::Request &request)
{
    // The lambda captures these locals by reference, so the event loop must run inside this method
    // until the signal has fired.
    Outcome outcome;
    bool finished = false;
    connect(&writer, &TPageArchiveWriter::finished, this, [&](const Outcome &o) {
        outcome = o;
        finished = true;
    });
    writer.start(request);
    // Loading and saving happen asynchronously. On timeout this only warns and returns a default
    // Outcome, so the caller's checks are what fail.
    if (!QTest::qWaitFor([&] { return finished; }, 120000))
        qWarning("the writer did not finish");
    return outcome;
}

// Everything in the folder of the archive: the archive and nothing else once the writer ended.
QStringList PageArchiveWriterTest::leftovers() const
{
    // Hidden is included so that dot-files left behind also count. NoDotAndDotDot drops "." and
    // "..".
    return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void PageArchiveWriterTest::archiveContentsAndNames()
{
    FixtureServer server;
    // Each row gives a served path, the page title and the stem the archive is expected to use.
    // "/", quotes and angle brackets become "_". "TWIN" clashes with "Twin" ignoring case and gets
    // " (2)". "CON" gets a leading "_". "Index" clashes with index.htm and gets " (2)". A page
    // without a title takes the host as its stem.
    const struct
    {
        const char *path;
        const char *title; // in the page; nullptr: a page without a title
        const char *stem;  // its name in the archive; nullptr: left out
    } table[] = {
        {"/slash", "Apples / Pears", "Apples _ Pears"},
        {"/quote", "Say \"cheese\" <now>", "Say _cheese_ _now_"},
        {"/far", "北京 Ünïcødé Ελλάδα", "北京 Ünïcødé Ελλάδα"},
        {"/twin1", "Twin", "Twin"},
        {"/twin2", "TWIN", "TWIN (2)"},
        {"/device", "CON", "_CON"},
        {"/index", "Index", "Index (2)"},
        {"/untitled", nullptr, "127.0.0.1"},
        {"/missing", "never served", nullptr},
    };
    // Fields in order: list name, description, pages (filled below) and the zip path to write.
    TPageArchiveWriter::Request request{
        "Reading", "For the train", {}, dir_->filePath("Reading.zip")};
    // The index page is always packed, and each saved page adds a .mht and a .url beside it.
    QStringList expected{"index.htm"};
    QList<int> kept;
    for (int i = 0; i < int(std::size(table)); ++i) {
        const auto &row = table[i];
        // For a row without a title the head holds no <title> element at all.
        const QByteArray title = row.title ? "<title>" + QByteArray(row.title) + "</title>" : "";
        // The "/missing" row is never given to the server, yet it is still requested below, so its
        // load fails.
        if (row.stem) {
            // The numbered marker lets the final loop check that each .mht holds its own row's
            // page and not another.
            server.setPage(row.path, "<html><head><meta charset=utf-8>" + title +
                                         "</head><body>marker" + QByteArray::number(i) +
                                         "</body></html>");
            expected << QString::fromUtf8(row.stem) + ".mht"
                     << QString::fromUtf8(row.stem) + ".url";
            // Table indices of the saved rows, in request order; the index page is expected to
            // list pages in this same order.
            kept << i;
        }
        // The first field is left empty, so the expected stems above come from the loaded page
        // itself.
        request.pages << TPageArchiveWriter::Page{{}, server.url(row.path), {}, nullptr};
    }
    // A server that is not there at all.
    QTcpServer gone;
    // Port 0 asks for any free port. Closing it at once leaves an address where the connection is
    // refused.
    QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(gone.serverPort());
    gone.close();
    // Named, so that the left-out text can be matched by this name below.
    request.pages << TPageArchiveWriter::Page{"Closed port", closed, {}, nullptr};

    TPageArchiveWriter writer(profile_, nullptr);
    const Outcome outcome = run(writer, request);
    QVERIFY2(!outcome.error, qPrintable(outcome.error.value_or(QString())));
    // Eight of the nine table rows are packed. Two pages are left out: the unserved row (HTTP 404)
    // and the closed port. Their order is not fixed, so either entry may hold the 404.
    QCOMPARE(outcome.packed, int(kept.size()));
    QCOMPARE(outcome.leftOut.size(), 2);
    QVERIFY2(outcome.leftOut[0].contains("404") || outcome.leftOut[1].contains("404"),
             qPrintable(outcome.leftOut.join('\n')));
    QVERIFY(outcome.leftOut.join('\n').contains("Closed port"));
    // Only the zip may remain; any working files the writer used must be gone by the time it
    // finishes.
    QCOMPARE(leftovers(), QStringList{"Reading.zip"});

    // Read back as a receiver does.
    const QString folder = dir_->filePath("unpacked");
    // Extraction comes after the leftovers check, because the "unpacked" subfolder would otherwise
    // show up there.
    const ZipExtractor::Result unpacked = ZipExtractor().extract(outcome.zipPath, folder);
    QVERIFY(!unpacked.error);
    QStringList names = unpacked.extracted;
    // Extraction order is not part of the contract, so both lists are sorted before comparing.
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
    QFile indexFile(folder + "/index.htm");
    QVERIFY(indexFile.open(QIODevice::ReadOnly));
    const auto read = PageArchiveIndex::read(indexFile.readAll());
    QVERIFY2(read.index, qPrintable(read.refusal));
    QCOMPARE(read.index->listName, QString("Reading"));
    QCOMPARE(read.index->description, QString("For the train"));
    QCOMPARE(read.index->pages.size(), kept.size());
    for (int k = 0; k < kept.size(); ++k) {
        const auto &row = table[kept[k]];
        const PageArchiveIndex::Page &page = read.index->pages[k];
        QCOMPARE(page.file, QString::fromUtf8(row.stem) + ".mht");
        // Each page's address and its .url shortcut must both give back the exact URL that was
        // requested.
        QCOMPARE(page.address, server.url(row.path));
        QCOMPARE(ReadShortcutUrl(folder + "/" + page.shortcut), page.address);
        QFile saved(folder + "/" + page.file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray mhtml = saved.readAll();
        QVERIFY2(mhtml.contains("marker" + QByteArray::number(kept[k])), row.path);
    }
}

// Cancels through the progress dialog's button while loads hang, then expects no zip, a hidden
// dialog and an empty folder.
void PageArchiveWriterTest::cancelLeavesNothing()
{
    // Takes the connection and never answers: the page stays loading until cancelled.
    QTcpServer silent;
    // The test never accepts or answers the connection, so the engine's request waits until it is
    // cancelled.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    TPageArchiveWriter writer(profile_, nullptr);
    Outcome outcome;
    bool finished = false;
    connect(&writer, &TPageArchiveWriter::finished, this, [&](const Outcome &o) {
        outcome = o;
        finished = true;
    });
    // Two pages on the same silent server, so cancelling has to stop a queue and not just a single
    // load.
    writer.start({"Slow",
                  "",
                  {{{}, address, {}, nullptr}, {{}, address + "b", {}, nullptr}},
                  dir_->filePath("Slow.zip")});
    // Waiting for the incoming connection makes sure loading is really underway before Cancel is
    // pressed.
    QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 30000));
    QProgressDialog *progress = writer.progressDialog();
    QVERIFY(progress->isVisible());
    // The first push button found is taken to be Cancel, and the next line checks its text.
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel && cancel->text() == "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return finished; }, 10000));
    QVERIFY(outcome.cancelled);
    QVERIFY(outcome.zipPath.isEmpty());
    QVERIFY(!writer.progressDialog()->isVisible());
    // Processes events briefly so that any cleanup queued after `finished` has run before the
    // folder is inspected.
    QTest::qWait(50);
    QCOMPARE(leftovers(), QStringList());
}

void PageArchiveWriterTest::noPageSavedGivesNoArchive()
{
    // No page is set on the server, so the single load fails and the writer must report an error
    // and leave no zip.
    FixtureServer server;
    TPageArchiveWriter writer(profile_, nullptr);
    const Outcome outcome =
        run(writer,
            {"Gone", "", {{"Gone", server.url("/gone"), {}, nullptr}}, dir_->filePath("Gone.zip")});
    QVERIFY(outcome.error && outcome.error->contains("None of the pages"));
    QCOMPARE(outcome.leftOut.size(), 1);
    QCOMPARE(leftovers(), QStringList());
}

// Yes: an archive of its own in the program folder for the mail window, named apart from the
// one there; No: the file the user chooses, ".zip" added; the page left out is told.
void PageArchiveWriterTest::sendAsksForMailOrFile()
{
    // Only "/a" is served; "/b" fails, which gives the "1 of the 2" report in the first round.
    FixtureServer server;
    server.setPage("/a", "<title>A</title>a");
    TGlobals globals;
    globals.AppDir = dir_->filePath("app");
    // An empty Reading.zip already there forces the new archive to take the name "Reading
    // (2).zip".
    QDir().mkpath(globals.AppDir + "/Page Archives");
    QFile old(globals.AppDir + "/Page Archives/Reading.zip");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    ProgramData data(globals, globals.AppDir);
    ScriptedAsk ask;
    QWidget window;
    TPageArchiveSend send(data, ask, profile_, &window);
    QStringList attached;
    connect(&send, &TPageArchiveSend::attachRequested, this,
            [&](const QString &zip) { attached << zip; });
    int finished = 0;
    connect(&send, &TPageArchiveSend::finished, this, [&] { ++finished; });
    const QList<TPageArchiveWriter::Page> pages{{{}, server.url("/a"), {}, nullptr},
                                                {{}, server.url("/b"), {}, nullptr}};

    // True answers the mail-or-file question with Yes, which attaches the archive for the mail
    // window.
    ask.answers.enqueue(true);
    send.send("Reading", "", pages);
    // The send runs asynchronously and is still busy right after the call returns.
    QVERIFY(send.isBusy());
    QVERIFY(QTest::qWaitFor([&] { return finished == 1; }, 60000));
    QCOMPARE(attached, QStringList{globals.AppDir + "/Page Archives/Reading (2).zip"});
    QVERIFY(QFileInfo(attached[0]).size() > 0);
    QCOMPARE(ask.informations.size(), 1);
    QVERIFY(ask.informations[0].contains("holds 1 of the 2"));
    QVERIFY(ask.informations[0].contains(server.url("/b")));

    // No sends the archive to a file instead. The chosen path has no extension, and ".zip" is
    // expected to be added.
    ask.answers.enqueue(false);
    ask.files.enqueue(dir_->filePath("chosen"));
    // Only the served page this time, so no new information message is expected and nothing more
    // is attached.
    send.send("Reading", "", pages.mid(0, 1));
    QVERIFY(QTest::qWaitFor([&] { return finished == 2; }, 60000));
    QCOMPARE(attached.size(), 1);
    QVERIFY(QFileInfo(dir_->filePath("chosen.zip")).size() > 0);
    QCOMPARE(ask.informations.size(), 1);
    QVERIFY(ask.errors.isEmpty());
}

QTEST_MAIN(PageArchiveWriterTest)
#include "PageArchiveWriterTest.moc"

/*
 * Runs a TWebControl in a bare window with a ScriptedAsk that records each question the page
 * raises and answers it from what the test queued beforehand. Local servers supply the pages: a
 * TLS server with a fixture certificate for the warning test, and FixtureServer for log-ins,
 * permission requests, a dated page and downloads. Each test queues answers on ask_, navigates,
 * then checks what was asked, that it was asked over the control, and what the page or download
 * did next. init builds a fresh ask, window and control for every test, and cleanup clears the
 * control pointer before the window goes.
 */
#include "FixtureServer.h"
#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/LocaleFormat.h"
#include "browse/BrowserProfile.h"
#include "browse/Downloads.h"
#include "browse/WebControl.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <memory>
#include <optional>

namespace {

// In milliseconds, as QSignalSpy::wait and the QTRY_*_WITH_TIMEOUT macros take it; every wait in
// this file uses it.
constexpr int kLoadTimeout = 20000;

// The title doubles as the body text, and the script runs at the end of the body; tests see a page
// arrive by its title, so titledPage("Inside") is recognised by the title "Inside".
QByteArray titledPage(const QByteArray &title, const QByteArray &script = {})
{
    return "<html><head><title>" + title + "</title></head><body>" + title + "<script>" + script +
           "</script></body></html>";
}

// An unopenable file gives an empty array, so a download not yet written compares unequal and QTRY
// simply reads again.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fixtureFile(const QString &name)
{
    // The folder comes from a macro at build time, so the certificate and key are read from the
    // source tree.
    return contents(QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/fixtures/tls/") + name);
}

// One page over TLS with a certificate nobody vouches for.
class UntrustedServer : public QSslServer
{
public:
    // Takes a copy of the default TLS configuration and adds the fixture certificate and RSA key;
    // listening on port 0 lets the system pick a free port, which url() reads back.
    UntrustedServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(fixtureFile(QStringLiteral("untrusted.crt"))));
        tls.setPrivateKey(QSslKey(fixtureFile(QStringLiteral("untrusted.key")), QSsl::Rsa));
        setSslConfiguration(tls);
        // Encrypted connections are announced by this signal alone.
        connect(this, &QSslServer::pendingConnectionAvailable, this, [this] {
            // The loop drains every connection waiting, since one signal can stand for several.
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    static void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Answers once a read holds the blank line that ends the request headers; the
            // requested path is never read, so every URL gets the same page.
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            const QByteArray body = titledPage("Behind the certificate");
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // HTTP/1.0 with Content-Length and Connection: close; disconnecting ends the reply,
            // and the socket deletes itself when it is disconnected.
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

} // namespace

// What a page asks of the user (a certificate, a log-in, a permission, where a download goes)
// and the Properties box reach the user through Ask, and the page does what the answer says.
class PageQuestionsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void untrustedCertificateIsWarnedOf();
    void loginIsAskedAndSent_data();
    void loginIsAskedAndSent();
    void permissionIsAsked_data();
    void permissionIsAsked();
    void propertiesListThePage();
    void downloadGoesWhereTheUserChose();
    void cancelledDownloadIsCancelled();

private:
    bool load(const QString &address);

    ScriptedAsk ask_;
    std::unique_ptr<QWidget> window_;
    TWebControl *control_ = nullptr;
};

void PageQuestionsTest::init()
{
    // A fresh ScriptedAsk keeps recorded questions and unused answers from leaking between tests.
    ask_ = ScriptedAsk();
    window_ = std::make_unique<QWidget>();
    // Made a child of the window, which is shown so the web view actually renders and loads.
    control_ = new TWebControl(ask_, window_.get());
    control_->resize(400, 300);
    window_->show();
}

void PageQuestionsTest::cleanup()
{
    // Only the window is owned here; the pointer is cleared so nothing reaches the control after
    // the window is destroyed.
    control_ = nullptr;
    window_.reset();
}

bool PageQuestionsTest::load(const QString &address)
{
    // The spy exists before Navigate so a load that finishes at once is still caught; a timeout
    // returns false.
    QSignalSpy finished(control_, &QWebEngineView::loadFinished);
    control_->Navigate(address);
    return finished.wait(kLoadTimeout);
}

void PageQuestionsTest::untrustedCertificateIsWarnedOf()
{
    UntrustedServer server;
    // Refused, the page stays out; the warning names the site and is asked over the view.
    QVERIFY(load(server.url("/refused")));
    // No answer is queued for this first load, and the test expects exactly one warning and a page
    // that stays out.
    QCOMPARE(ask_.warnings.size(), 1);
    QVERIFY2(ask_.warnings[0].contains(QStringLiteral("127.0.0.1")), qPrintable(ask_.warnings[0]));
    QCOMPARE(ask_.askedOver.value(0), control_);
    QVERIFY(control_->page()->title() != QStringLiteral("Behind the certificate"));
    // Taken, the page opens.
    ask_.answers << true;
    QVERIFY(load(server.url("/taken")));
    QTRY_COMPARE_WITH_TIMEOUT(control_->page()->title(), QStringLiteral("Behind the certificate"),
                              kLoadTimeout);
    // The second load was warned of again, so taking the certificate once does not silence the
    // warning for the next page.
    QCOMPARE(ask_.warnings.size(), 2);
}

void PageQuestionsTest::loginIsAskedAndSent_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("title");
    QTest::newRow("logged in") << true << "Inside";
    // The title column is read only when answered; the declined row checks just that "Inside"
    // never shows.
    QTest::newRow("declined") << false << "";
}

void PageQuestionsTest::loginIsAskedAndSent()
{
    QFETCH(bool, answered);
    QFETCH(QString, title);
    FixtureServer server;
    server.setLogin("/inside", "Staff only", "ann", "sec:ret");
    server.setPage("/inside", titledPage("Inside"));
    // For the declined row nothing is queued, and the test relies on an empty log-in queue meaning
    // no credentials are sent.
    if (answered)
        ask_.logins << Ask::Login{QStringLiteral("ann"), QStringLiteral("sec:ret")};
    QVERIFY(load(server.url("/inside")));
    QCOMPARE(ask_.loginPrompts,
             QStringList{QStringLiteral("127.0.0.1 asks you to log in (Staff only).")});
    QCOMPARE(ask_.askedOver.value(0), control_);
    if (answered)
        QTRY_COMPARE_WITH_TIMEOUT(control_->page()->title(), title, kLoadTimeout);
    else
        QVERIFY(control_->page()->title() != QStringLiteral("Inside"));
}

void PageQuestionsTest::permissionIsAsked_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("allowed") << true << "granted";
    QTest::newRow("refused") << false << "denied";
}

void PageQuestionsTest::permissionIsAsked()
{
    QFETCH(bool, allowed);
    QFETCH(QString, outcome);
    FixtureServer server;
    // The page's script writes the permission result, "granted" or "denied", into its title, so
    // the title reports what the answer did.
    server.setPage("/asks", titledPage("Asking", "Notification.requestPermission()"
                                                 ".then(p => document.title = p);"));
    ask_.answers << allowed;
    QVERIFY(load(server.url("/asks")));
    QTRY_COMPARE_WITH_TIMEOUT(control_->page()->title(), outcome, kLoadTimeout);
    QCOMPARE(ask_.questions, QStringList{QStringLiteral("Allow 127.0.0.1 to use notifications?")});
    QCOMPARE(ask_.askedOver.value(0), control_);
}

void PageQuestionsTest::propertiesListThePage()
{
    FixtureServer server;
    server.setPage("/dated", titledPage("Dated"));
    QVERIFY(load(server.url("/dated")));
    control_->ExecWB(WebCommand::Properties);
    // Polled, because the detail box may be shown only after the page has answered the control's
    // query.
    QTRY_COMPARE_WITH_TIMEOUT(ask_.detailBoxes.size(), 1, kLoadTimeout);
    const ScriptedAsk::Details shown = ask_.detailBoxes[0];
    QCOMPARE(shown.caption, QStringLiteral("Properties"));
    QCOMPARE(shown.heading, QStringLiteral("Dated"));
    QCOMPARE(shown.lines.size(), 4);
    QCOMPARE(shown.lines[0], QStringLiteral("Address: ") + server.url("/dated"));
    QCOMPARE(shown.lines[1], QStringLiteral("Type: text/html"));
    // Only the prefix is checked, so the size's exact number and wording are left open.
    QVERIFY(shown.lines[2].startsWith(QStringLiteral("Size: ")));
    // A page without a date of its own is dated now; the text is the locale's short date and
    // long time of that moment, give or take the seconds the test took.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList expected;
    // Thirty candidates, from now back to 29 seconds before, cover the time between serving the
    // page and this line.
    for (int back = 0; back < 30; ++back)
        expected << QStringLiteral("Modified: ") + LocaleFormat::dateTime(now.addSecs(-back));
    QVERIFY2(expected.contains(shown.lines[3]), qPrintable(shown.lines[3]));
}

void PageQuestionsTest::downloadGoesWhereTheUserChose()
{
    // The downloads handler shares the test's ask_, so its file chooser takes the path queued
    // next.
    TDownloads downloads(ask_, window_.get());
    FixtureServer server;
    server.setDownload("/files/report.txt", "the report");
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("kept.txt"));
    ask_.files << chosen;
    control_->Navigate(server.url("/files/report.txt"));
    // Existence is waited for first, then the content, because the file can appear before its
    // bytes are all written.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(chosen), kLoadTimeout);
    QCOMPARE(ask_.choosers, QStringList{QStringLiteral("Save Download")});
    // The proposed name is the last segment of the download URL.
    QVERIFY2(ask_.proposals.value(0).endsWith(QStringLiteral("/report.txt")),
             qPrintable(ask_.proposals.value(0)));
    QTRY_COMPARE_WITH_TIMEOUT(contents(chosen), QByteArray("the report"), kLoadTimeout);
}

void PageQuestionsTest::cancelledDownloadIsCancelled()
{
    // No file is queued this time, and the test expects the chooser's empty answer to cancel the
    // download.
    TDownloads downloads(ask_, window_.get());
    FixtureServer server;
    server.setDownload("/files/report.txt", "the report");
    // Read once the chooser has answered: a request nobody accepts is gone after the signal.
    std::optional<QWebEngineDownloadRequest::DownloadState> state;
    // The downloads object is the context, so this connection ends when it is destroyed at the end
    // of the test; the optional shows whether the signal came at all.
    connect(browserProfile(), &QWebEngineProfile::downloadRequested, &downloads,
            [&state](QWebEngineDownloadRequest *download) { state = download->state(); });
    control_->Navigate(server.url("/files/report.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(state.has_value(), kLoadTimeout);
    QCOMPARE(ask_.choosers, QStringList{QStringLiteral("Save Download")});
    QCOMPARE(*state, QWebEngineDownloadRequest::DownloadCancelled);
}

QTEST_MAIN(PageQuestionsTest)
#include "PageQuestionsTest.moc"

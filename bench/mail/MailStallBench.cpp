// The longest the mail window's thread goes without running its event loop while a large
// message is sent and received through the window, as a person does it: Send with a large file
// on the attachment list, then Receive, which shows the message and unpacks its archive.
// Needs the test servers. They stand in for a mail server on another machine, so they are
// started at the lowest priority: at normal priority smtpd, cleanup and lmtp take about one of
// two processors while 50 MB arrive, and the window's thread waits up to 100 ms for the other.
//   nice -n 19 tests/mail/mail-servers.sh start /tmp/mail.env
//   xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/mail/bench_mail_stall /tmp/mail.env
//       [send MB] [receive MB]
//   tests/mail/mail-servers.sh stop /tmp/mail.env
#include "LoopbackMail.h"
#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "mail/MailMessages.h"
#include "mail/MailSession.h"
#include "mail/MailWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int StallMs = 16;

// This thread's time on a processor and waiting for one, from the scheduler's own count.
struct SchedTimes
{
    double runMs = 0;
    double waitMs = 0;
};

SchedTimes schedTimes()
{
    static const int fd = open("/proc/thread-self/schedstat", O_RDONLY);
    char text[128] = {};
    const ssize_t size = pread(fd, text, sizeof text - 1, 0);
    SchedTimes times;
    if (size > 0) {
        unsigned long long run = 0, wait = 0;
        if (std::sscanf(text, "%llu %llu", &run, &wait) == 2)
            times = {run / 1e6, wait / 1e6};
    }
    return times;
}

// A timer every millisecond on the window's thread: a gap between its ticks is time the thread
// spent elsewhere than in its event loop. Every gap over a frame is kept with the step under way,
// the time the thread worked in it and the time it waited for a processor: a gap spent working
// is the program's doing; one spent waiting is the processors' being taken by other threads.
class StallMeter
{
public:
    explicit StallMeter(const MailCourier &courier) : courier_(courier)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        gaps_.clear();
        longest_ = 0;
        longestBusy_ = 0;
        sched_ = schedTimes();
        clock_.start();
        timer_.start(1);
    }

    qint64 stop()
    {
        tick();
        timer_.stop();
        return longest_;
    }

    // The longest processor time the thread spent in one gap.
    double longestBusy() const { return longestBusy_; }

    void print() const
    {
        for (const Gap &g : gaps_) {
            std::printf(
                "    %6lld ms: stall of %3lld ms: working %5.1f ms, waiting for a processor "
                "%5.1f ms, step %d\n",
                g.at, g.gap, g.cpu, g.waited, g.step);
        }
    }

private:
    struct Gap
    {
        qint64 at;
        qint64 gap;
        double cpu;
        double waited;
        int step;
    };

    void tick()
    {
        const qint64 gap = clock_.restart();
        const SchedTimes now = schedTimes();
        const double busy = now.runMs - sched_.runMs;
        const double waited = now.waitMs - sched_.waitMs;
        sched_ = now;
        elapsed_ += gap;
        longest_ = std::max(longest_, gap);
        longestBusy_ = std::max(longestBusy_, busy);
        if (gap > StallMs || busy > StallMs)
            gaps_.push_back({elapsed_, gap, busy, waited, int(courier_.step())});
    }

    const MailCourier &courier_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
    double longestBusy_ = 0;
    SchedTimes sched_;
    qint64 elapsed_ = 0;
    std::vector<Gap> gaps_;
};

bool writeRandomFile(const QString &path, int megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator random(7);
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < megabytes; ++i) {
        random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// QTest::qWaitFor sleeps between its looks, which the meter would count: a request under way is
// waited for in an event loop, as the program's own loop runs.
bool waitIdle(TEMail1 &window, int ms)
{
    QEventLoop loop;
    QObject::connect(&window, &TEMail1::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (window.isBusy())
        loop.exec();
    return !window.isBusy();
}

void report(const char *what, qint64 ms, qint64 longest, const StallMeter &meter)
{
    std::printf("%s: %lld ms, longest stall %lld ms, longest work in one stall %.1f ms "
                "(target <= %d ms)\n",
                what, ms, longest, meter.longestBusy(), StallMs);
    meter.print();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_mail_stall ENVFILE [send MB, 50] [receive MB, 40]\n");
        return 2;
    }
    qputenv("QUILLMERE_NO_SECRET_STORE", "1");
    LoopbackMail servers;
    if (!servers.read(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot reach the test servers of %s\n", argv[1]);
        return 1;
    }
    const int sendMegabytes = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    const int receiveMegabytes = argc > 3 ? std::max(1, atoi(argv[3])) : 40;
    const QString user = QStringLiteral("hugo");
    const QString address = user + QStringLiteral("@quillmere.test");

    // The mailbox holds only what this run sends: the message received is the one sent.
    QProcess::execute(QStringLiteral("doveadm"),
                      {QStringLiteral("-c"), servers.mailDir + QStringLiteral("/dovecot.conf"),
                       QStringLiteral("expunge"), QStringLiteral("-u"), address,
                       QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("all")});

    QTemporaryDir dir;
    TGlobals globals;
    globals.FromAddress = address;
    globals.MailMode = QStringLiteral("S");
    if (servers.imapAccount(user).save(dir.path()))
        return 1;
    ProgramData data(globals, dir.path());
    data.mailSession().setTimeout(120000);
    ScriptedAsk ask;
    for (int i = 0; i < 3; ++i)
        ask.passwords.enqueue(user + QStringLiteral("-secret"));
    TEMail1 window(data, ask);
    window.openModeless();
    if (!QTest::qWaitForWindowExposed(&window) ||
        !QTest::qWaitFor([&] { return !window.isBusy(); }, 60000))
        return 1;

    // A message over the download limit stays on the server, so the one received is smaller.
    // It goes first, into the empty mailbox.
    struct Run
    {
        int megabytes;
        bool omitZip;
        bool receive;
    };
    const Run runs[] = {{receiveMegabytes, false, true},
                        {sendMegabytes, false, false},
                        {sendMegabytes, true, false}};
    int number = 0;
    for (const Run &run : runs) {
        const QString file = dir.filePath(QStringLiteral("big%1.bin").arg(++number));
        if (!writeRandomFile(file, run.megabytes))
            return 1;
        const qsizetype before = servers.deliveredFiles(user).size();
        window.findChild<QListWidget *>(QStringLiteral("ListBox1"))->clear();
        window.findChild<QListWidget *>(QStringLiteral("ListBox1"))->addItem(file);
        window.findChild<QComboBox *>(QStringLiteral("CMBTOADR"))->setEditText(address);
        window.findChild<QCheckBox *>(QStringLiteral("CHKOMITZIP"))->setChecked(run.omitZip);
        window.findChild<QLineEdit *>(QStringLiteral("Text3"))
            ->setText(QStringLiteral("Bench %1, %2 MB").arg(number).arg(run.megabytes));

        StallMeter meter(window.courier());
        QElapsedTimer clock;
        meter.start();
        clock.start();
        window.SendBtnClick();
        if (!waitIdle(window, 600000))
            return 1;
        const qint64 sendMs = clock.elapsed();
        const qint64 sendStall = meter.stop();
        char what[80];
        std::snprintf(what, sizeof what, "send %d MB %s", run.megabytes,
                      run.omitZip ? "as it is" : "zipped");
        report(what, sendMs, sendStall, meter);
        if (!ask.errors.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(ask.errors.join(u'\n')));
            return 1;
        }
        if (!run.receive)
            continue;
        if (!QTest::qWaitFor([&] { return servers.deliveredFiles(user).size() > before; }, 120000))
            return 1;

        // A session of its own, as the next start of the window would have.
        window.courier().signOff();
        meter.start();
        clock.restart();
        window.RecvBtnClick();
        if (!waitIdle(window, 600000))
            return 1;
        const qint64 receiveMs = clock.elapsed();
        std::snprintf(what, sizeof what, "receive, show and unpack %d MB zipped", run.megabytes);
        report(what, receiveMs, meter.stop(), meter);
        std::printf(
            "  %d messages; the one shown (%s) has %d attachments, unpacked in \"%s\"; %s\n",
            window.messages().MsgCount(), qPrintable(window.messages().MsgSubject()),
            window.messages().AttachmentCount(), qPrintable(window.extractionFolder()),
            qPrintable(window.messages().msgRefusal()));
        if (!ask.errors.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(ask.errors.join(u'\n')));
            return 1;
        }
    }
    return 0;
}

/*
 * Offers the browser profiles found under the home folder, then reads the chosen one and writes
 * its bookmarks on a worker thread while the dialog stays responsive. Only the Shared block of
 * atomics passes between the two threads. The worker writes counts and the phase into it, and a
 * 100 ms timer reads them into the progress bar and status. Cancel sets the shared flag, and the
 * progress callback returns false to the worker. finished receives the Outcome on the interface
 * thread, adds the visits to the history and reports the result.
 */
#include "organiser/BrowserImportDialog.h"

#include "app/Ask.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "app/Worker.h"
#include "controls/ScreenFit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TBrowserImport1::TBrowserImport1(ProgramData &data, Ask &ask, const QString &favorites,
                                 const QString &home, QWidget *parent)
    : QDialog(parent), data_(data), ask_(ask), favorites_(favorites),
      profiles_(BrowserImport::findProfiles(home))
{
    setWindowTitle(QStringLiteral("Import from Another Browser"));
    // With no profiles, the list has no current row (-1) and Import stays disabled, so
    // ImportBtnClick can never pick a profile.
    Label1 = new QLabel(profiles_.isEmpty()
                            ? QStringLiteral("No browser profiles were found in your home folder.")
                            : QStringLiteral("Bring bookmarks and history from:"),
                        this);
    ProfileList = new QListWidget(this);
    ProfileList->setObjectName(QStringLiteral("ProfileList"));
    for (const BrowserImport::Profile &profile : profiles_)
        ProfileList->addItem(profile.label());
    ProfileList->setCurrentRow(profiles_.isEmpty() ? -1 : 0);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    // A 0..1 range at value 0 shows an empty bar until the first timer tick brings the real total.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(this);
    ImportBtn = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    ImportBtn->setEnabled(!profiles_.isEmpty());
    CancelBtn = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProfileList, 1);
    layout->addWidget(Progress);
    layout->addWidget(Status);
    layout->addWidget(buttons);
    resize(420, 320);
    ScreenFit::keepOnScreen(this);

    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &TBrowserImport1::showProgress);
    connect(ImportBtn, &QPushButton::clicked, this, &TBrowserImport1::ImportBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TBrowserImport1::CancelBtnClick);
    connect(ProfileList, &QListWidget::itemDoubleClicked, this, &TBrowserImport1::ImportBtnClick);
    // Fires on the interface thread once run has returned, so finished may touch widgets and the
    // history.
    connect(&watcher_, &QFutureWatcher<Outcome>::finished, this, &TBrowserImport1::finished);
}

TBrowserImport1::~TBrowserImport1()
{
    // The worker writes into the Favorites folder; it is stopped and its writes taken back
    // before the dialog goes.
    if (shared_)
        shared_->cancel = true;
    // The worker holds its own shared_ptr to Shared, so that state stays valid either way. The
    // wait keeps the worker from still writing into Favorites after the dialog is gone.
    watcher_.waitForFinished();
}

void TBrowserImport1::ImportBtnClick()
{
    const int row = ProfileList->currentRow();
    // Guards against a double-click during a running import and against an empty selection.
    if (watcher_.isRunning() || row < 0 || row >= profiles_.size())
        return;
    // Each import gets a fresh Shared, so a cancel flag left from an earlier run cannot stop this
    // one.
    shared_ = std::make_shared<Shared>();
    ProfileList->setEnabled(false);
    ImportBtn->setEnabled(false);
    Status->setText(QStringLiteral("Reading %1...").arg(profiles_.at(row).label()));
    timer_->start();
    watcher_.setFuture(
        Worker::run([profile = profiles_.at(row), favorites = favorites_,
                     shared = shared_] { return TBrowserImport1::run(profile, favorites, shared); },
                    Worker::Priority::UserWaits)
            .future());
}

void TBrowserImport1::CancelBtnClick()
{
    // Cancel closes the dialog only when nothing runs. Otherwise it only requests the stop, and
    // the dialog waits for finished.
    if (!watcher_.isRunning()) {
        QDialog::reject();
        return;
    }
    shared_->cancel = true;
    CancelBtn->setEnabled(false);
    Status->setText(QStringLiteral("Cancelling..."));
}

void TBrowserImport1::reject()
{
    // Escape and the window's close button come here, so they cannot close the dialog in the
    // middle of an import.
    CancelBtnClick();
}

TBrowserImport1::Outcome TBrowserImport1::run(BrowserImport::Profile profile, QString favorites,
                                              std::shared_ptr<Shared> shared)
{
    // Both read and writeBookmarks report through this one callback, which is how the cancel flag
    // reaches either phase.
    const BrowserImport::Progress progress = [shared](qint64 done, qint64 total) {
        shared->done = done;
        shared->total = total;
        return !shared->cancel;
    };
    Outcome outcome;
    outcome.read = BrowserImport::read(profile, progress);
    // After a cancel or a read error nothing is written, and links stays 0.
    if (outcome.read.cancelled || outcome.read.error)
        return outcome;
    shared->phase = 1;
    outcome.links = Bookmarks::linkCount(outcome.read.data.bookmarks);
    bool cancelled = false;
    outcome.writeError =
        BrowserImport::writeBookmarks(outcome.read.data.bookmarks, favorites, progress, &cancelled);
    // A cancel during writing is folded into read.cancelled, so finished checks a single flag.
    outcome.read.cancelled = cancelled;
    return outcome;
}

void TBrowserImport1::showProgress()
{
    if (!shared_)
        return;
    const qint64 total = shared_->total;
    // The bar takes int, so the total is capped at 2^30. For example, a total of 3,000,000,000
    // gives a maximum of 1,073,741,824, and done is capped to match.
    Progress->setRange(0, int(qMin<qint64>(total, 1 << 30)));
    Progress->setValue(int(qMin<qint64>(shared_->done, Progress->maximum())));
    // Once cancel is set, the "Cancelling..." text is not overwritten.
    if (shared_->phase == 1 && !shared_->cancel)
        Status->setText(QStringLiteral("Writing the bookmarks into Favorites..."));
}

void TBrowserImport1::finished()
{
    timer_->stop();
    const Outcome outcome = watcher_.result();
    ProfileList->setEnabled(true);
    ImportBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    // A cancel is checked before any error, so a cancelled import never shows an error box.
    if (outcome.read.cancelled) {
        Progress->setValue(0);
        Status->setText(QStringLiteral("Cancelled: nothing was imported."));
        return;
    }
    if (outcome.read.error || outcome.writeError) {
        Status->setText(QStringLiteral("The import failed."));
        // The read error is shown in preference to the write error.
        ask_.error(outcome.read.error.value_or(outcome.writeError.value_or(QString())));
        return;
    }
    // The visits are added here, on the interface thread that owns the history.
    const int visits = data_.history().AddVisits(outcome.read.data.visits);
    // The history count is whatever AddVisits returns, not the number of visits read.
    QString text = QStringLiteral("%1 bookmark(s) and %2 history entries were imported.")
                       .arg(outcome.links)
                       .arg(visits);
    if (const QString skipped = Bookmarks::skippedMessage(outcome.read.data.skipped);
        !skipped.isEmpty())
        text += u'\n' + skipped;
    Status->setText(text);
    Progress->setRange(0, 1);
    Progress->setValue(1);
    // The dialog closes only after the user has acknowledged the summary.
    ask_.information(text);
    accept();
}

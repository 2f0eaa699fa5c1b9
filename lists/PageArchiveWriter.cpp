#include "lists/PageArchiveWriter.h"

#include "app/Logging.h"
#include "app/Worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// One page on its way into the archive.
struct TPageArchiveWriter::Slot
{
    QString title;
    QString savedPath;
    // The hidden page this writer loaded, when the page was not open in a window.
    std::unique_ptr<QWebEnginePage> hidden;
    // Everything connected for this page; deleting it disconnects them all.
    std::unique_ptr<QObject> watch;
    bool done = false;
};

namespace {

// The engine's own text for a failure is sometimes a piece of its error page's markup.
QString loadFailure(const QWebEngineLoadingInfo &info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("the server answered %1").arg(info.errorCode());
    const QString text = info.errorString();
    if (text.isEmpty() || text.contains(u'<'))
        return QStringLiteral("it could not be loaded (error %1)").arg(info.errorCode());
    return QStringLiteral("it could not be loaded (%1)").arg(text);
}

} // namespace

TPageArchiveWriter::TPageArchiveWriter(QWebEngineProfile *profile, QWidget *dialogParent,
                                       QObject *parent)
    : QObject(parent), profile_(profile), dialogParent_(dialogParent)
{
    connect(&packing_, &QFutureWatcher<std::optional<QString>>::finished, this,
            &TPageArchiveWriter::packed);
}

TPageArchiveWriter::~TPageArchiveWriter()
{
    // The packing holds the work folder; it ends before the folder goes. An archive finished
    // after a Cancel, with nobody left to hear of it, goes too.
    const bool unheard = ended_ && packStarted_ && !packHeard_;
    packing_.waitForFinished();
    if (unheard && !packing_.result())
        QFile::remove(request_.zipPath);
    delete progress_;
}

void TPageArchiveWriter::start(const Request &request)
{
    request_ = request;
    work_ = std::make_unique<QTemporaryDir>(
        QDir(QFileInfo(request.zipPath).absolutePath()).filePath(QStringLiteral(".pages-XXXXXX")));
    if (!work_->isValid()) {
        Outcome outcome;
        outcome.error = QStringLiteral("No room for the saved pages could be made beside %1: %2")
                            .arg(QDir::toNativeSeparators(request.zipPath), work_->errorString());
        // Told once the caller is listening, as every other ending is.
        QTimer::singleShot(0, this, [this, outcome] { end(outcome); });
        return;
    }
    QDir(work_->path()).mkdir(QStringLiteral("saved"));
    QDir(work_->path()).mkdir(QStringLiteral("archive"));
    for (const Page &page : request_.pages) {
        auto slot = std::make_unique<Slot>();
        slot->title = page.title;
        slots_.push_back(std::move(slot));
    }
    progress_ = new QProgressDialog(dialogParent_);
    progress_->setWindowTitle(QStringLiteral("Send as Archive"));
    progress_->setObjectName(QStringLiteral("PageArchiveProgress"));
    progress_->setCancelButtonText(QStringLiteral("Cancel"));
    progress_->setRange(0, int(slots_.size()) + 1);
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumWidth(420);
    connect(progress_, &QProgressDialog::canceled, this, &TPageArchiveWriter::cancel);
    showProgress();
    progress_->show();
    startNext();
}

void TPageArchiveWriter::showProgress()
{
    if (!progress_)
        return;
    progress_->setValue(done_);
    const int total = int(slots_.size());
    progress_->setLabelText(
        done_ < total
            ? QStringLiteral("Saving the web pages: %1 of %2 done ...").arg(done_).arg(total)
            : QStringLiteral("Packing the archive ..."));
}

void TPageArchiveWriter::startNext()
{
    while (!ended_ && running_ < AtOnce && next_ < int(slots_.size())) {
        const int i = next_++;
        ++running_;
        Slot &slot = *slots_[size_t(i)];
        slot.watch = std::make_unique<QObject>();
        auto *timer = new QTimer(slot.watch.get());
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, i] {
            pageDone(i, QStringLiteral("it did not load and save within %1 seconds")
                            .arg(pageTimeoutMs_ / 1000));
        });
        timer->start(pageTimeoutMs_);
        QWebEnginePage *open = request_.pages.at(i).open;
        if (open && !open->isLoading())
            save(i, open);
        else
            loadHidden(i);
    }
}

void TPageArchiveWriter::loadHidden(int i)
{
    Slot &slot = *slots_[size_t(i)];
    slot.hidden = std::make_unique<QWebEnginePage>(profile_);
    QWebEnginePage *page = slot.hidden.get();
    page->setAudioMuted(true);
    connect(page, &QWebEnginePage::loadingChanged, slot.watch.get(),
            [this, i, page](const QWebEngineLoadingInfo &info) {
                switch (info.status()) {
                case QWebEngineLoadingInfo::LoadStartedStatus:
                    return;
                case QWebEngineLoadingInfo::LoadStoppedStatus:
                    pageDone(i, QStringLiteral("its loading was stopped"));
                    return;
                case QWebEngineLoadingInfo::LoadFailedStatus:
                    pageDone(i, loadFailure(info));
                    return;
                case QWebEngineLoadingInfo::LoadSucceededStatus:
                    break;
                }
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                    info.errorCode() >= 400) {
                    pageDone(i, loadFailure(info));
                    return;
                }
                save(i, page);
            });
    page->load(QUrl::fromUserInput(request_.pages.at(i).address));
}

void TPageArchiveWriter::save(int i, QWebEnginePage *page)
{
    Slot &slot = *slots_[size_t(i)];
    // The name the caller knows the page by (a window's caption, a favorite's name) stands;
    // a page known only by its address takes the title it shows.
    // The engine names a page without a title by its address, with or without the scheme.
    const QString shown = page->title();
    const bool titled = !shown.isEmpty() && shown != page->url().toString() &&
                        shown != page->url().toString(QUrl::RemoveScheme).mid(2);
    if (request_.pages.at(i).title.isEmpty() && titled)
        slot.title = shown;
    slot.savedPath = QDir(work_->path()).filePath(QStringLiteral("saved/%1.mht").arg(i));
    // The engine hands the save to the profile as a download; it ends well only when the
    // file is really there.
    connect(profile_, &QWebEngineProfile::downloadRequested, slot.watch.get(),
            [this, i, page](QWebEngineDownloadRequest *download) {
                if (!download->isSavePageDownload() || download->page() != page)
                    return;
                connect(download, &QWebEngineDownloadRequest::stateChanged,
                        slots_[size_t(i)]->watch.get(),
                        [this, i](QWebEngineDownloadRequest::DownloadState state) {
                            const QString path = slots_[size_t(i)]->savedPath;
                            if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                                if (QFileInfo(path).size() > 0)
                                    pageDone(i, std::nullopt);
                                else
                                    pageDone(i, QStringLiteral("it could not be saved"));
                            } else if (state == QWebEngineDownloadRequest::DownloadInterrupted ||
                                       state == QWebEngineDownloadRequest::DownloadCancelled) {
                                pageDone(i, QStringLiteral("it could not be saved"));
                            }
                        });
            });
    page->save(slot.savedPath, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
}

void TPageArchiveWriter::pageDone(int i, const std::optional<QString> &failure)
{
    Slot &slot = *slots_[size_t(i)];
    if (slot.done || ended_)
        return;
    slot.done = true;
    // Whatever was still connected for this page goes now; the hidden page once its own
    // signal has returned.
    slot.watch.release()->deleteLater();
    if (slot.hidden)
        slot.hidden.release()->deleteLater();
    if (failure) {
        leftOut_ << QStringLiteral("%1: %2").arg(
            slot.title.isEmpty() ? request_.pages.at(i).address : slot.title, *failure);
        if (!slot.savedPath.isEmpty())
            QFile::remove(slot.savedPath);
        qCInfo(lcLists).noquote() << "page left out of the archive:" << leftOut_.last();
    } else {
        const Page &page = request_.pages.at(i);
        saved_ << PageArchivePack::SavedPage{slot.title, page.address, page.description,
                                             slot.savedPath};
    }
    --running_;
    ++done_;
    showProgress();
    if (done_ == int(slots_.size()))
        packAll();
    else
        startNext();
}

void TPageArchiveWriter::packAll()
{
    // The archive lists the pages in the order asked for, whichever finished first.
    QList<PageArchivePack::SavedPage> ordered;
    for (const auto &slot : slots_) {
        for (const PageArchivePack::SavedPage &page : std::as_const(saved_)) {
            if (page.savedPath == slot->savedPath)
                ordered << page;
        }
    }
    saved_ = ordered;
    if (saved_.isEmpty()) {
        Outcome outcome;
        outcome.error = QStringLiteral("None of the pages could be saved, so no archive was made.");
        end(outcome);
        return;
    }
    const QString folder = QDir(work_->path()).filePath(QStringLiteral("archive"));
    packStarted_ = true;
    packing_.setFuture(Worker::run(
                           [name = request_.listName, description = request_.description,
                            pages = saved_, folder, zip = request_.zipPath] {
                               return PageArchivePack::pack(name, description, pages, folder, zip);
                           },
                           Worker::Priority::UserWaits)
                           .future());
}

void TPageArchiveWriter::packed()
{
    packHeard_ = true;
    Outcome outcome;
    outcome.error = packing_.result();
    if (ended_) {
        // Cancelled while the archive was being written: it goes again.
        if (!outcome.error)
            QFile::remove(request_.zipPath);
        return;
    }
    if (!outcome.error) {
        outcome.zipPath = request_.zipPath;
        outcome.packed = int(saved_.size());
    }
    end(outcome);
}

void TPageArchiveWriter::cancel()
{
    if (ended_)
        return;
    Outcome outcome;
    outcome.cancelled = true;
    end(outcome);
}

void TPageArchiveWriter::end(Outcome outcome)
{
    if (ended_)
        return;
    ended_ = true;
    for (auto &slot : slots_) {
        if (slot->watch)
            slot->watch.release()->deleteLater();
        if (slot->hidden)
            slot->hidden.release()->deleteLater();
    }
    if (progress_)
        progress_->hide();
    outcome.leftOut = leftOut_;
    // The saved copies are packed or given up: the work folder goes (once any packing ended).
    if (!packing_.isRunning())
        work_.reset();
    emit finished(outcome);
}

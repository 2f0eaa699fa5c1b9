/*
 * Handles the files that pages of the shared browser profile offer for download. A page being
 * saved is accepted as it stands. Any other file first gets a place chosen through ask_, and the
 * dialog's cancel cancels the download. An accepted download is then tracked as a line in a small
 * tool window, which is built on the first download. Partial files are removed when a download is
 * interrupted or cancelled.
 */
#include "browse/Downloads.h"

#include "app/Ask.h"
#include "browse/BrowserProfile.h"
#include "browse/SavedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

// Parented to window, so the object and its profile connection last as long as that window.
TDownloads::TDownloads(Ask &ask, QWidget *window) : QObject(window), ask_(ask), window_(window)
{
    connect(browserProfile(), &QWebEngineProfile::downloadRequested, this,
            &TDownloads::onDownloadRequested);
}

void TDownloads::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    // Saving a page was already given its place by the Save dialog.
    if (download->isSavePageDownload()) {
        download->accept();
        return;
    }
    // Some systems have no download folder; the home folder is proposed then.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString proposed = QDir(folder).filePath(download->downloadFileName());
    const QString path = ask_.saveFile(QStringLiteral("Save Download"), proposed, {});
    // An empty path is the dialog being cancelled, so the engine must be told to drop the
    // download.
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    // The request takes folder and file name apart, so the chosen path is split in two.
    download->setDownloadDirectory(QFileInfo(path).absolutePath());
    download->setDownloadFileName(QFileInfo(path).fileName());
    download->accept();
    track(download);
}

void TDownloads::track(QWebEngineDownloadRequest *download)
{
    // Must come first: list_ is created there, and the item and the connections below depend on
    // it.
    showList();
    auto *item = new QListWidgetItem(download->downloadFileName(), list_);
    // The engine keeps what a failed download got so far for a resume this window never
    // offers: on a full disk that is as much as there was room for.
    const SavedFile target(
        QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
    // With list_ as context, these connections end when the list goes.
    connect(download, &QWebEngineDownloadRequest::stateChanged, list_,
            [target](QWebEngineDownloadRequest::DownloadState state) {
                if (state == QWebEngineDownloadRequest::DownloadInterrupted ||
                    state == QWebEngineDownloadRequest::DownloadCancelled)
                    target.removeLeftovers();
            });
    auto update = [download, item] {
        const qint64 total = download->totalBytes();
        const qint64 received = download->receivedBytes();
        QString state;
        switch (download->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            state = QStringLiteral("done");
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            state = QStringLiteral("cancelled");
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            state = QStringLiteral("failed: ") + download->interruptReasonString();
            break;
        default:
            // 512 of 2048 bytes gives 25%; with no known total (0 or less), the bytes received are
            // shown instead.
            state = total > 0 ? QStringLiteral("%1%").arg(received * 100 / total)
                              : QLocale().formattedDataSize(received);
        }
        item->setText(QStringLiteral("%1 - %2").arg(download->downloadFileName(), state));
        item->setToolTip(
            QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
    };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, list_, update);
    connect(download, &QWebEngineDownloadRequest::stateChanged, list_, update);
    // Called once now, so the line shows a state before any signal arrives.
    update();
}

void TDownloads::showList()
{
    if (!listWindow_) {
        listWindow_ = new QWidget(window_, Qt::Tool);
        listWindow_->setWindowTitle(QStringLiteral("Downloads"));
        auto *layout = new QVBoxLayout(listWindow_);
        list_ = new QListWidget(listWindow_);
        layout->addWidget(list_);
        listWindow_->resize(420, 200);
    }
    listWindow_->show();
    listWindow_->raise();
}

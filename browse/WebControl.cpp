/*
 * Hosts the web engine for a browser window and answers what the engine asks of it. TWebPage turns
 * certificate errors, log-ins and permission requests into questions through Ask. Certificate and
 * permission questions are queued so the engine's signal returns first. New windows are let
 * through only on a click or by PopupPolicy, and are handed to OpenPage by a throwaway page.
 * TWebControl maps typed addresses to URLs and tracks loading_, loadRequested_ and the last
 * completed URL to decide when NavigateComplete2 and DocumentComplete fire, coalescing title and
 * in-page address changes through a timer. It also overlays a notice when the renderer dies, moves
 * itself to full screen and back, and checks saved files with SavedFile.
 */
#include "browse/WebControl.h"

#include "app/Ask.h"
#include "app/DisplayText.h"
#include "app/Globals.h"
#include "app/LocaleFormat.h"
#include "app/Navigation.h"
#include "browse/BrowserProfile.h"
#include "browse/PopupPolicy.h"
#include "browse/SavedFile.h"

#include <QAuthenticator>
#include <QBoxLayout>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <cmath>
#include <utility>

namespace {

// Bit flags OR-ed into pendingChanges_, so one report can carry both kinds of change.
enum PageChange { TitleChanged = 1, AddressChanged = 2 };
// During a flood this keeps reports at least 100 ms apart, about ten a second at most.
constexpr int ChangeSpacingMs = 100;

QString endReason(const QWebEngineDownloadRequest *download)
{
    // A cancel is named as such; otherwise the engine's interrupt text is used, or a fixed text
    // when it gives none.
    if (download->state() == QWebEngineDownloadRequest::DownloadCancelled)
        return QStringLiteral("The save was cancelled.");
    const QString reason = download->interruptReasonString();
    return reason.isEmpty() ? QStringLiteral("The engine gave up without a reason.") : reason;
}

QString featureName(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Geolocation:
        return QStringLiteral("your location");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("your microphone");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("your camera");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("your camera and microphone");
    case QWebEnginePage::Notifications:
        return QStringLiteral("notifications");
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("your screen");
    case QWebEnginePage::MouseLock:
        return QStringLiteral("the mouse pointer");
    }
    // Reached for any feature the switch does not name.
    return QStringLiteral("a feature of your computer");
}

// A page opened by window.open or a link with a target: its first address goes to OpenPage,
// then it goes away.
class TNewWindowPage : public QWebEnginePage
{
public:
    TNewWindowPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
            // handed_ guards against further address changes arriving before deleteLater takes
            // effect; empty addresses are skipped until a real one shows up.
            if (handed_ || url.isEmpty())
                return;
            handed_ = true;
            OpenPage(url.toString());
            deleteLater();
        });
    }

private:
    bool handed_ = false;
};

} // namespace

TWebPage::TWebPage(QWebEngineProfile *profile, Ask &ask, QObject *parent)
    : QWebEnginePage(profile, parent), ask_(ask)
{
    connect(this, &QWebEnginePage::certificateError, this, &TWebPage::askCertificate);
    connect(this, &QWebEnginePage::authenticationRequired, this, &TWebPage::askLogin);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &TWebPage::askPermission);
    connect(this, &QWebEnginePage::newWindowRequested, this, &TWebPage::screenNewWindow);
}

void TWebPage::screenNewWindow(QWebEngineNewWindowRequest &request)
{
    // The host checked is that of the page asking, not of the window it wants to open.
    const QString host = url().host();
    if (request.isUserInitiated() || PopupPolicy::allowed(host)) {
        // The throwaway page is parented like this page, so it is cleaned up with it if it never
        // gets an address.
        request.openIn(new TNewWindowPage(profile(), parent()));
        return;
    }
    // Left unhandled, the request falls through to createWindow, which refuses it.
    emit popupBlocked(host, request.requestedUrl().toString());
}

QWebEnginePage *TWebPage::createWindow(WebWindowType)
{
    // Returning no page means the engine opens no window for any request left to it.
    return nullptr;
}

// The engine waits for a deferred answer, so the question is asked once its signal has returned,
// not in a nested event loop inside it; the page may be gone by the time the user answers.
void TWebPage::askCertificate(const QWebEngineCertificateError &error)
{
    // A copy is kept so the deferred answer can be given after the signal returns; errors that
    // cannot be overridden are refused without asking.
    QWebEngineCertificateError pending = error;
    if (!pending.isOverridable()) {
        pending.rejectCertificate();
        return;
    }
    pending.defer();
    QMetaObject::invokeMethod(
        this,
        [this, pending]() mutable {
            // The warning is modal; the page may be deleted while it is open, so the answer is
            // given only if it still exists.
            QPointer<TWebPage> self(this);
            const bool goOn =
                ask_.warning(QStringLiteral("The certificate of %1 is not trusted:\n%2\n\n"
                                            "Go on to this site anyway?")
                                 .arg(pending.url().host(), pending.description()),
                             QWebEngineView::forPage(this));
            if (!self)
                return;
            if (goOn)
                pending.acceptCertificate();
            else
                pending.rejectCertificate();
        },
        Qt::QueuedConnection);
}

// The authenticator lives only while the signal is delivered: the answer is needed at once.
void TWebPage::askLogin(const QUrl &url, QAuthenticator *authenticator)
{
    // Answered while the signal runs; on cancel a null authenticator tells the engine to drop the
    // log-in.
    const auto login = ask_.login(
        QStringLiteral("%1 asks you to log in (%2).").arg(url.host(), authenticator->realm()),
        QWebEngineView::forPage(this));
    if (!login) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(login->user);
    authenticator->setPassword(login->password);
}

void TWebPage::askPermission(const QUrl &origin, Feature feature)
{
    // Queued like the certificate question, so the engine's signal returns before the modal
    // question opens.
    QMetaObject::invokeMethod(
        this,
        [this, origin, feature] {
            QPointer<TWebPage> self(this);
            const bool allowed =
                ask_.question(QStringLiteral("Allow %1 to use %2?")
                                  .arg(origin.host().isEmpty() ? origin.toString() : origin.host(),
                                       featureName(feature)),
                              QWebEngineView::forPage(this));
            if (self)
                setFeaturePermission(origin, feature,
                                     allowed ? PermissionGrantedByUser : PermissionDeniedByUser);
        },
        Qt::QueuedConnection);
}

TWebControl::TWebControl(Ask &ask, QWidget *parent) : QWebEngineView(parent), ask_(ask)
{
    // Every control shares the browser profile; full-screen support must be on for
    // fullScreenRequested to reach onFullScreen.
    setPage(new TWebPage(browserProfile(), ask_, this));
    page()->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // The crash notice is a hidden child label kept over the whole view by resizeEvent.
    crashNotice_ = new QLabel(this);
    crashNotice_->setAlignment(Qt::AlignCenter);
    crashNotice_->setWordWrap(true);
    crashNotice_->setAutoFillBackground(true);
    crashNotice_->setText(QStringLiteral(
        "<h3>This page stopped working.</h3><p>Press Refresh to load it again.</p>"));
    crashNotice_->hide();

    connect(this, &QWebEngineView::loadStarted, this, &TWebControl::onLoadStarted);
    connect(this, &QWebEngineView::loadFinished, this, &TWebControl::onLoadFinished);
    connect(this, &QWebEngineView::loadProgress, this, &TWebControl::progressChanged);
    connect(this, &QWebEngineView::urlChanged, this, &TWebControl::onUrlChanged);
    connect(this, &QWebEngineView::titleChanged, this, [this] { noteChange(TitleChanged); });
    changeTimer_.setSingleShot(true);
    connect(&changeTimer_, &QTimer::timeout, this, &TWebControl::reportChanges);
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            &TWebControl::onRenderProcessTerminated);
    connect(page(), &QWebEnginePage::fullScreenRequested, this, &TWebControl::onFullScreen);
    // Releasing the printer when printing ends lets print() start another job.
    connect(this, &QWebEngineView::printFinished, this, [this] { printer_.reset(); });
    connect(static_cast<TWebPage *>(page()), &TWebPage::popupBlocked, this,
            &TWebControl::popupBlocked);
}

TWebControl::~TWebControl() = default;

QUrl TWebControl::addressToUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    // Only an absolute path that exists becomes a file URL, e.g. "C:/pages/a.htm"; "a.htm" goes to
    // fromUserInput, which reads it as a web address.
    if (!trimmed.isEmpty() && QFileInfo(trimmed).isAbsolute() && QFileInfo::exists(trimmed))
        return QUrl::fromLocalFile(trimmed);
    const QUrl url = QUrl::fromUserInput(trimmed);
    // A typed or stored script would run in whatever page the window holds.
    if (url.scheme().compare(u"javascript", Qt::CaseInsensitive) == 0)
        return QUrl(QStringLiteral("about:blank"));
    return url;
}

void TWebControl::Navigate(const QString &address)
{
    crashNotice_->hide();
    const QUrl target = addressToUrl(address);
    // A jump to another part of the page shown loads nothing, so no load will clear the flag.
    loadRequested_ =
        target.adjusted(QUrl::RemoveFragment) != url().adjusted(QUrl::RemoveFragment) ||
        !target.hasFragment();
    setUrl(target);
}

void TWebControl::GoBack()
{
    if (history()->canGoBack())
        back();
}

void TWebControl::GoForward()
{
    if (history()->canGoForward())
        forward();
}

void TWebControl::GoHome()
{
    Navigate(Globals.HomePage);
}

void TWebControl::GoSearch()
{
    Navigate(Globals.SearchPage);
}

QString TWebControl::LocationName() const
{
    // A page without a title shows its address, as the lists expect. The engine stands in a
    // file's name or the address without its scheme for a missing title.
    const QString title = page()->title();
    const QUrl address = url();
    const bool standIn = title.isEmpty() || title == address.toString() ||
                         title == address.toString(QUrl::RemoveScheme).mid(2) ||
                         (address.isLocalFile() && title == address.fileName());
    // The title keys the window list and the caption: cut once here, they stay in step.
    return cutForDisplay(standIn ? address.toString() : title);
}

QString TWebControl::LocationURL() const
{
    return url().toString();
}

QString TWebControl::ExecWB(WebCommand command, const QString &proposedSavePath)
{
    // Only Save As returns text; every other command returns an empty string.
    switch (command) {
    case WebCommand::SaveAs:
        return saveAs(proposedSavePath);
    case WebCommand::Print:
        print();
        break;
    case WebCommand::Properties:
        showProperties();
        break;
    case WebCommand::Cut:
        triggerPageAction(QWebEnginePage::Cut);
        break;
    case WebCommand::Copy:
        triggerPageAction(QWebEnginePage::Copy);
        break;
    case WebCommand::Paste:
        triggerPageAction(QWebEnginePage::Paste);
        break;
    case WebCommand::Stop:
        stop();
        break;
    }
    return {};
}

void TWebControl::onLoadStarted()
{
    // From here the load is tracked by loading_, so the request flag is no longer needed; a new
    // load also clears the crash state.
    loadRequested_ = false;
    loading_ = true;
    crashed_ = false;
    crashNotice_->hide();
}

QString TWebControl::reloadAddress() const
{
    // After a crash the shown address may be the page that failed, so the last successful load is
    // offered, falling back to the current address if nothing has loaded.
    return crashed_ && !lastLoadedUrl_.isEmpty() ? lastLoadedUrl_.toString() : LocationURL();
}

void TWebControl::onLoadFinished(bool ok)
{
    // Only a successful load updates lastLoadedUrl_, but a failed one still reports both
    // completion signals.
    if (ok)
        lastLoadedUrl_ = url();
    loading_ = false;
    loadRequested_ = false;
    reportCompleted(true);
}

void TWebControl::onUrlChanged(const QUrl &)
{
    // A jump inside the same document (an anchor, the history API) loads nothing; it is a
    // completed navigation all the same once no real load has started meanwhile.
    if (loading_ || loadRequested_)
        return;
    noteChange(AddressChanged);
}

void TWebControl::noteChange(int change)
{
    // Changes arriving while the timer runs are only OR-ed in and go out with the pending report.
    pendingChanges_ |= change;
    if (changeTimer_.isActive())
        return;
    // The first change is reported at once; in a flood, one report per spell carries the
    // latest title and address. A report for every change would feed the window list, the
    // captions, the tabs and the status bar more than the interface thread can take, and the
    // changes waiting for it would grow the program without bound.
    const bool flooding = sinceReport_.isValid() && sinceReport_.elapsed() < ChangeSpacingMs;
    // Example: a title change 30 ms after the last report waits 100 ms; one after a quiet second
    // is reported on the next turn of the event loop.
    changeTimer_.start(flooding ? ChangeSpacingMs : 0);
}

void TWebControl::reportChanges()
{
    sinceReport_.start();
    const int changes = std::exchange(pendingChanges_, 0);
    if (changes & TitleChanged)
        emit TitleChange();
    // The address part reports only after a completed navigation, with no load running or
    // requested, and to an address not reported yet; loaded documents report through
    // onLoadFinished instead.
    if ((changes & AddressChanged) && !loading_ && !loadRequested_ && url() != lastCompletedUrl_ &&
        !lastCompletedUrl_.isEmpty())
        reportCompleted(false);
}

void TWebControl::reportCompleted(bool document)
{
    // Recording the URL here lets reportChanges skip a later address change that lands on the same
    // page.
    lastCompletedUrl_ = url();
    emit NavigateComplete2();
    if (document)
        emit DocumentComplete();
}

void TWebControl::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    // Keeps the crash notice covering the whole view.
    crashNotice_->setGeometry(rect());
}

void TWebControl::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status)
{
    // A normal end, such as a closed page, shows nothing; otherwise crashed_ makes reloadAddress
    // fall back to the last loaded page.
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    loading_ = false;
    crashed_ = true;
    crashNotice_->setGeometry(rect());
    crashNotice_->show();
    crashNotice_->raise();
}

void TWebControl::onFullScreen(QWebEngineFullScreenRequest request)
{
    // The view itself leaves its window for the whole screen and comes back to its place.
    if (request.toggleOn()) {
        auto *host =
            parentWidget() ? qobject_cast<QBoxLayout *>(parentWidget()->layout()) : nullptr;
        // Full screen works only when the parent lays the view out in a box layout and it is not
        // already full screen; other requests are refused.
        if (!host || fullScreenHost_)
            return request.reject();
        fullScreenHost_ = parentWidget();
        // The slot in the layout is remembered so the view returns to the same place.
        fullScreenIndex_ = host->indexOf(this);
        request.accept();
        setParent(nullptr);
        showFullScreen();
        return;
    }
    request.accept();
    // Leaving is always accepted; if the host is gone, the QPointer is null and nothing is
    // restored.
    if (!fullScreenHost_)
        return;
    auto *host = qobject_cast<QBoxLayout *>(fullScreenHost_->layout());
    showNormal();
    // The view goes back at its old index with stretch 1, or is just reparented if the host no
    // longer has a box layout.
    if (host)
        host->insertWidget(fullScreenIndex_, this, 1);
    else
        setParent(fullScreenHost_);
    show();
    fullScreenHost_ = nullptr;
}

void TWebControl::keyPressEvent(QKeyEvent *event)
{
    // In full screen, Escape asks the page to leave it, which comes back as a toggle-off request
    // to onFullScreen.
    if (event->key() == Qt::Key_Escape && fullScreenHost_) {
        page()->triggerAction(QWebEnginePage::ExitFullScreen);
        return;
    }
    QWebEngineView::keyPressEvent(event);
}

QString TWebControl::saveAs(const QString &proposedPath)
{
    const QString htmlOnly = QStringLiteral("Web Page, HTML only (*.htm *.html)");
    const QString complete = QStringLiteral("Web Page, complete (*.htm *.html)");
    const QString archive = QStringLiteral("Web Archive, single file (*.mht *.mhtml)");
    QString chosenFilter = htmlOnly;
    const QString path = ask_.saveFile(QStringLiteral("Save Web Page"), proposedPath,
                                       QStringList{htmlOnly, complete, archive}, &chosenFilter);
    if (path.isEmpty())
        return {};
    // The folder is checked first, so an unwritable target fails at once instead of through the
    // engine.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        emit saveFailed(path, QStringLiteral("The folder %1 cannot be written to.")
                                  .arg(QDir::toNativeSeparators(folder.filePath())));
        return {};
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    QWebEngineDownloadRequest::SavePageFormat format =
        QWebEngineDownloadRequest::SingleHtmlSaveFormat;
    // The suffix wins over the filter: "page.mht" saved with the complete filter becomes MIME
    // HTML; the complete format is chosen only by its filter.
    if (suffix == u"mht" || suffix == u"mhtml")
        format = QWebEngineDownloadRequest::MimeHtmlSaveFormat;
    else if (chosenFilter == complete)
        format = QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
    // The watch must be in place before save(), which raises the download request it listens for.
    followSave(path);
    page()->save(path, format);
    return path;
}

void TWebControl::followSave(const QString &path)
{
    // The engine writes the file in the background; the request for it comes back through
    // the profile. Its end alone does not say whether the file is there: a full disk ends
    // "completed" with an empty file.
    auto *watch = new QObject(this);
    // The file's state is taken now, before the engine writes anything.
    const SavedFile target(path);
    connect(page()->profile(), &QWebEngineProfile::downloadRequested, watch,
            [this, watch, target](QWebEngineDownloadRequest *download) {
                // Only a page save of this control's own page counts; other downloads on the
                // shared profile pass by.
                if (!download->isSavePageDownload() || download->page() != page())
                    return;
                connect(download, &QWebEngineDownloadRequest::stateChanged, watch,
                        [this, watch, target,
                         download](QWebEngineDownloadRequest::DownloadState state) {
                            if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                                if (const auto failure = target.checkWritten())
                                    emit saveFailed(target.path(), *failure);
                                else
                                    emit pageSaved(target.path());
                            } else if (state == QWebEngineDownloadRequest::DownloadInterrupted ||
                                       state == QWebEngineDownloadRequest::DownloadCancelled) {
                                target.removeLeftovers();
                                emit saveFailed(target.path(), endReason(download));
                            } else {
                                // Other states are steps on the way and keep the watch alive.
                                return;
                            }
                            watch->deleteLater();
                        });
                // After the first matching request the profile is no longer watched, so a later
                // save is not taken for this one.
                disconnect(page()->profile(), &QWebEngineProfile::downloadRequested, watch,
                           nullptr);
            });
}

void TWebControl::print()
{
    // The printer must outlive the call: the page prints in the background.
    if (printer_)
        return;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(LocationName());
    QPrintDialog dialog(printer_.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print Document"));
    if (dialog.exec() != QDialog::Accepted) {
        printer_.reset();
        return;
    }
    QWebEngineView::print(printer_.get());
}

void TWebControl::showProperties()
{
    // The size is the length of the markup in characters, not the bytes of the file; the time
    // comes back from Date.parse.
    const QString script = QStringLiteral("[document.contentType, document.documentElement ?"
                                          " document.documentElement.outerHTML.length : 0,"
                                          " Date.parse(document.lastModified)]");
    QPointer<TWebControl> self(this);
    // The answer comes back later, so the QPointer skips it if the control was destroyed
    // meanwhile.
    page()->runJavaScript(script, [self](const QVariant &result) {
        if (self)
            self->ask_.details(QStringLiteral("Properties"), self->LocationName(),
                               self->propertyLines(result.toList()), self);
    });
}

QStringList TWebControl::propertyLines(const QVariantList &facts) const
{
    // value() yields an empty variant for missing entries, so a short list reads as unknown type
    // and zero size.
    const QString type = facts.value(0).toString();
    const qlonglong size = facts.value(1).toLongLong();
    // The page reports the time in one fixed format; the user reads it in their own.
    const double modifiedMs = facts.value(2).toDouble();
    // Date.parse gives NaN for a date it cannot read; that, zero or a negative value shows as
    // "unknown".
    const QString modified =
        std::isfinite(modifiedMs) && modifiedMs > 0
            ? LocaleFormat::dateTime(QDateTime::fromMSecsSinceEpoch(qint64(modifiedMs)))
            : QStringLiteral("unknown");
    return {QStringLiteral("Address: ") + LocationURL(),
            QStringLiteral("Type: ") + (type.isEmpty() ? QStringLiteral("unknown") : type),
            QStringLiteral("Size: ") + QLocale().formattedDataSize(size),
            QStringLiteral("Modified: ") + modified};
}

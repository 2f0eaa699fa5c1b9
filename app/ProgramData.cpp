/*
 * Owns the program's stores and settings files, relays their change signals as its own, and
 * decides when each file is loaded and saved. History and lists are read on worker threads; their
 * results are moved into the trees on the interface thread, at once, or after releaseTreeFilling
 * when holdTreeFilling is in effect. History writes are batched: each edit bumps historyVersion_
 * and starts a single-shot timer, the timer takes the store's bytes and writes them on a
 * one-thread pool, and HistoryChanged is cleared only when no edit came after that snapshot.
 * Options and colours that could not be read are not written over.
 */
#include "app/ProgramData.h"

#include "app/AppDir.h"
#include "app/Colors.h"
#include "app/Logging.h"
#include "app/TextFile.h"
#include "app/Worker.h"
#include "buttons/ButtonStore.h"
#include "lists/ListStore.h"
#include "mail/AddressBook.h"
#include "mail/EMailLog.h"
#include "mail/MailSession.h"
#include "mail/PasswordStore.h"
#include "organiser/HistoryStore.h"
#include "organiser/OfflineStore.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Pages moved into the history tree per turn of the event loop: a few milliseconds of work,
// so a page that is loading meanwhile is never held up for long.
constexpr int HistoryBatch = 4000;

// How long after a change to the history it is written: at most what a crash loses.
constexpr int HistorySaveDelayMs = 3000;

// The file's bytes and lines, freed once the tree holds its nodes, would otherwise stay with
// the process: the worker thread's heap keeps what it freed.
// What the user hears when History.Ini could not be read.
QString unreadHistory(const QString &error)
{
    return TextFile::unreadNotice(error, QStringLiteral("the pages visited in this run are shown "
                                                        "until Quillmere ends, and not saved."));
}

std::array<qint32, Colors::FileOrder.size()> colorValues(const TGlobals &g)
{
    // A snapshot of the 21 colours in file order, compared before and after a change in
    // changeSettings.
    std::array<qint32, Colors::FileOrder.size()> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = g.*Colors::FileOrder[i];
    return values;
}

void releaseFreedMemory()
{
#ifdef __GLIBC__
    // Hands freed heap back to the system; without glibc this does nothing.
    malloc_trim(0);
#endif
}

} // namespace

ProgramData::ProgramData(TGlobals &globals, const QString &appDir, QObject *parent)
    : QObject(parent), globals_(globals), appDir_(appDir),
      history_(std::make_unique<THistoryStore>()), lists_(std::make_unique<TListStore>(globals)),
      buttons_(std::make_unique<TButtonStore>()), offline_(std::make_unique<TOfflineStore>()),
      addressBook_(std::make_unique<AddressBook>(appDir)),
      emailLog_(std::make_unique<EMailLog>(appDir)),
      passwords_(
          std::make_unique<PasswordStore>(qEnvironmentVariableIsEmpty("QUILLMERE_NO_SECRET_STORE")))
{
    globals_.AppDir = appDir;
    // Set here before prepareFolder creates the folder, and set again there once it exists.
    offline_->setFolder(webPagesDir());
    connect(lists_.get(), &TListStore::changed, this, &ProgramData::listsChanged);
    connect(buttons_.get(), &TButtonStore::changed, this, &ProgramData::buttonsChanged);
    connect(history_.get(), &THistoryStore::edited, this, &ProgramData::historyEdited);
    historySaveTimer_.setSingleShot(true);
    historySaveTimer_.setInterval(HistorySaveDelayMs);
    connect(&historySaveTimer_, &QTimer::timeout, this, &ProgramData::saveHistoryInBackground);
    // One write at a time, in the order asked for.
    historyWriter_.setMaxThreadCount(1);
}

ProgramData::~ProgramData()
{
    // Reads still held are of no use to anyone now: started, they would hold up the exit.
    Worker::dropHeld();
}

MailSession &ProgramData::mailSession()
{
    // Made at first use; later calls return the same session.
    if (!mailSession_)
        mailSession_ = std::make_unique<MailSession>(appDir_, passwords_.get());
    return *mailSession_;
}

QString ProgramData::filePath(const QString &name) const
{
    // Each file is looked up in the program folder ignoring letter case.
    return TextFile::resolveNoCase(appDir_, name);
}

QString ProgramData::webPagesDir() const
{
    return filePath(QStringLiteral("WebPages"));
}

std::optional<QString> ProgramData::prepareFolder()
{
    globals_.AppDir = appDir_;
    const auto error = AppDirectory::ensureWebPages(appDir_);
    // The folder may have come into being under the name written, whatever case was asked.
    offline_->setFolder(webPagesDir());
    return error;
}

std::optional<QString> ProgramData::loadOptions()
{
    const QString path = filePath(QStringLiteral("Options.INI"));
    Options::LoadResult read = Options::load(path, globals_, rect_);
    // Set even when the read failed: before loadOptions has run, saveOptions writes nothing.
    optionsLoaded_ = true;
    unreadOptions_.reset();
    // The lines read are kept so saveOptions can skip a write that would change nothing.
    optionsOnDisk_ = std::move(read.lines);
    if (read.readError) {
        unreadOptions_ = TextFile::unreadNotice(
            *read.readError, QStringLiteral("the options of this run are lost when Quillmere "
                                            "ends."));
        qCWarning(lcBrowse, "%s", qPrintable(*read.readError));
    }
    emit optionsChanged();
    // A readable but incomplete file, missing or stopping early, is written at once with the
    // values now in force; an unreadable one only yields its notice.
    if (read.complete || unreadOptions_)
        return unreadOptions_;
    return saveOptions();
}

std::optional<QString> ProgramData::saveOptions()
{
    if (!optionsLoaded_)
        return std::nullopt;
    if (unreadOptions_)
        return TextFile::unreadRefusal(*unreadOptions_);
    const QStringList lines = Options::fileLines(globals_, rect_);
    // Comparing file lines rather than fields means a change to a field the file does not hold
    // causes no write.
    if (lines == optionsOnDisk_)
        return std::nullopt;
    const auto error =
        Options::SaveOptions(filePath(QStringLiteral("Options.INI")), globals_, rect_);
    if (error)
        qCWarning(lcBrowse, "Options not saved: %s", qPrintable(*error));
    else
        optionsOnDisk_ = lines;
    return error;
}

bool ProgramData::loadColors()
{
    std::optional<QString> readError;
    const bool complete =
        Colors::LoadColors(filePath(QString::fromLatin1(Colors::FileName)), globals_, &readError);
    unreadColors_.reset();
    if (readError) {
        unreadColors_ = TextFile::unreadNotice(
            *readError, QStringLiteral("colours chosen in this run are used until Quillmere "
                                       "ends, and not saved."));
        qCWarning(lcBrowse, "%s", qPrintable(*readError));
    }
    emit colorsChanged();
    // Both signals go out even when the file was incomplete, since the colours read so far are in
    // force.
    emit settingsChanged();
    return complete;
}

std::optional<QString> ProgramData::saveColors()
{
    if (unreadColors_)
        return TextFile::unreadRefusal(*unreadColors_);
    const auto error =
        Colors::SaveColors(filePath(QString::fromLatin1(Colors::FileName)), globals_);
    if (error)
        qCWarning(lcBrowse, "Colours not saved: %s", qPrintable(*error));
    return error;
}

TListStore &ProgramData::lists()
{
    // Any read still pending is applied first, even while tree filling is held, so callers always
    // see loaded lists.
    finishListsLoad();
    return *lists_;
}

std::optional<QString> ProgramData::loadLists()
{
    finishListsLoad();
    const auto error = lists_->LoadListsPanel();
    if (error)
        qCWarning(lcLists, "%s", qPrintable(*error));
    return error;
}

std::optional<QString> ProgramData::saveListDetails()
{
    finishListsLoad();
    const auto error = lists_->SaveListDetails();
    if (error)
        qCWarning(lcLists, "List details not saved: %s", qPrintable(*error));
    return error;
}

std::optional<QString> ProgramData::loadHistory()
{
    const auto error = history_->LoadHistory(filePath(THistoryStore::FileName));
    if (error)
        qCWarning(lcHistory, "%s", qPrintable(*error));
    emit historyChanged();
    if (error)
        return unreadHistory(*error);
    return std::nullopt;
}

std::optional<QString> ProgramData::saveHistory()
{
    historySaveTimer_.stop();
    // The timer is stopped and any background write collected first, so two writes never overlap.
    finishHistoryWrite();
    // With historyVersion_ at 0 no edit was recorded, and the file is written whatever
    // HistoryChanged says; after any edit a clear flag skips the write.
    if (historyVersion_ != 0 && !globals_.HistoryChanged)
        return std::nullopt;
    const quint64 version = historyVersion_;
    const auto error = history_->SaveHistory(filePath(THistoryStore::FileName));
    if (error)
        qCWarning(lcHistory, "History not saved: %s", qPrintable(*error));
    else if (version == historyVersion_)
        globals_.HistoryChanged = false;
    return error;
}

void ProgramData::historyEdited()
{
    globals_.HistoryChanged = true;
    historyChangedNow();
    emit historyChanged();
}

void ProgramData::historyChangedNow()
{
    ++historyVersion_;
    // A running timer is not restarted, so a burst of edits is saved three seconds after its first
    // edit, not pushed back by each later one.
    if (!historySaveTimer_.isActive())
        historySaveTimer_.start();
}

void ProgramData::saveHistoryInBackground()
{
    // Taking the file's pages now would finish the load on this thread; a write in progress
    // is let end first. Either way the save comes a little later.
    if (history_->loading() || historyWrite_.isRunning()) {
        historySaveTimer_.start();
        return;
    }
    // A finished write's result is collected before another is started.
    finishHistoryWrite();
    // A file that could not be read is not written over; the user was told at the load.
    if (!globals_.HistoryChanged || history_->loadError())
        return;
    const quint64 version = historyVersion_;
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    historyWrite_ = promise->future();
    // The version goes with the write: a write started at version 5 that succeeds after an edit
    // made it 6 leaves HistoryChanged set, and the timer that edit started saves again.
    historyWriteVersion_ = version;
    promise->start();
    historyWriter_.start(
        [promise, path = filePath(THistoryStore::FileName), bytes = history_->fileBytes()] {
            promise->addResult(TextFile::writeBytes(path, bytes));
            promise->finish();
        });
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishHistoryWrite();
    });
    watcher->setFuture(historyWrite_);
}

void ProgramData::finishHistoryWrite()
{
    // Nothing to collect when no write was started, or when its result was already taken: the
    // empty future put back below counts as canceled.
    if (historyWrite_.isCanceled() || !historyWrite_.isStarted())
        return;
    historyWrite_.waitForFinished();
    const std::optional<QString> error = historyWrite_.result();
    // Reset so each result is handled once, whether the watcher or saveHistory gets here first.
    historyWrite_ = QFuture<std::optional<QString>>();
    historyWritten(historyWriteVersion_, error);
}

void ProgramData::historyWritten(quint64 version, const std::optional<QString> &error)
{
    if (!error) {
        lastHistoryWriteError_.reset();
        if (version == historyVersion_)
            globals_.HistoryChanged = false;
        return;
    }
    // Tried again at the next change and at the end, which tells the user; the log hears of
    // each reason once.
    if (error != lastHistoryWriteError_)
        qCWarning(lcHistory, "History not saved: %s", qPrintable(*error));
    lastHistoryWriteError_ = error;
}

void ProgramData::addTodayNode()
{
    history_->AddTodayNode();
}

void ProgramData::beginLoadingHistory()
{
    history_->beginLoad(filePath(THistoryStore::FileName));
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        historyRead();
    });
    watcher->setFuture(history_->whenRead());
}

void ProgramData::historyRead()
{
    // While filling is held the finished read is only noted, and releaseTreeFilling fills the
    // tree.
    if (fillingHeld_)
        historyWaitsToFill_ = true;
    else
        fillHistory();
}

void ProgramData::fillHistory()
{
    // fillSome returns false while pages remain; each turn of the event loop moves up to 4000, so
    // 10000 pages take three turns.
    if (!history_->fillSome(HistoryBatch)) {
        QTimer::singleShot(0, this, &ProgramData::fillHistory);
        return;
    }
    // The Today node is added only after every page from the file is in the tree.
    history_->AddTodayNode();
    releaseFreedMemory();
    const auto error = history_->loadError();
    if (error)
        qCWarning(lcHistory, "%s", qPrintable(*error));
    emit historyChanged();
    // An empty notice tells listeners the history loaded without error.
    emit historyLoaded(error ? unreadHistory(*error) : QString());
}

void ProgramData::beginLoadingLists()
{
    // A load still pending is applied first, so listsReading_ never holds two reads.
    finishListsLoad();
    listsLoading_ = true;
    listsReading_ = Worker::run([list = lists_->listFilePath(), detail = lists_->detailFilePath()] {
        return TListStore::readFiles(list, detail);
    });
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        listsRead();
    });
    // Converted to a void future only to learn when the read ends.
    watcher->setFuture(QFuture<void>(listsReading_.future()));
}

void ProgramData::listsRead()
{
    if (fillingHeld_)
        listsWaitToFill_ = true;
    else
        finishListsLoad();
}

void ProgramData::holdTreeFilling()
{
    fillingHeld_ = true;
    Worker::hold();
}

void ProgramData::releaseTreeFilling()
{
    if (!fillingHeld_)
        return;
    fillingHeld_ = false;
    Worker::release();
    // Each flag is cleared before its work runs; lists are filled before history.
    if (std::exchange(listsWaitToFill_, false))
        finishListsLoad();
    if (std::exchange(historyWaitsToFill_, false))
        fillHistory();
}

void ProgramData::finishListsLoad()
{
    // Returns at once when no read is pending, so any number of callers may use it.
    if (!listsLoading_)
        return;
    listsLoading_ = false;
    // A read still held or queued is done here, at once, while the others stay held.
    const auto error = lists_->applyFiles(listsReading_.result());
    listsReading_ = {};
    if (error)
        qCWarning(lcLists, "%s", qPrintable(*error));
    // An empty string tells listeners the lists loaded without error.
    emit listsLoaded(error.value_or(QString()));
}

bool ProgramData::loadingFiles() const
{
    return listsLoading_ || history_->loading();
}

std::optional<QString> ProgramData::loadButtons()
{
    const auto error = buttons_->LoadButtonBar(appDir_);
    if (error)
        qCWarning(lcButtons, "%s", qPrintable(*error));
    if (!error)
        return std::nullopt;
    return TextFile::unreadNotice(*error,
                                  QStringLiteral("buttons assigned in this run are not saved."));
}

void ProgramData::loadOffline()
{
    offline_->LoadOfflinePanel();
}

void ProgramData::RecordVisit(const QString &title, const QString &address)
{
    history_->RecordVisit(title, address);
}

void ProgramData::addSavedPage(const QString &title)
{
    offline_->AppendSavedNode(title);
}

void ProgramData::changeSettings(const std::function<void(TGlobals &)> &change)
{
    const QStringList options = Options::fileLines(globals_, rect_);
    const std::array<qint32, Colors::FileOrder.size()> colors = colorValues(globals_);
    // Options and colours are compared as the file would hold them before and after the change;
    // each signal goes out only for what differs, and settingsChanged once when either does.
    change(globals_);
    const bool optionsDiffer = Options::fileLines(globals_, rect_) != options;
    const bool colorsDiffer = colorValues(globals_) != colors;
    if (optionsDiffer)
        emit optionsChanged();
    if (colorsDiffer)
        emit colorsChanged();
    if (optionsDiffer || colorsDiffer)
        emit settingsChanged();
}

void ProgramData::systemColorsChanged()
{
    emit colorsChanged();
    emit settingsChanged();
}

#pragma once

#include "app/Globals.h"
#include "app/Options.h"
#include "app/Worker.h"
#include "lists/ListStore.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class AddressBook;
class EMailLog;
class MailSession;
class PasswordStore;
class TButtonStore;
class THistoryStore;
class TOfflineStore;

// The working copy of the program folder: every store the windows show, the options and the
// colour scheme, loaded and saved here with errors returned. Windows are views of it: they
// take it in their constructors, read and change the stores, and follow its change signals.
class ProgramData : public QObject
{
    Q_OBJECT
public:
    ProgramData(TGlobals &globals, const QString &appDir, QObject *parent = nullptr);
    ~ProgramData() override;

    TGlobals &globals() const { return globals_; }
    QString appDir() const { return appDir_; }
    // A file or folder of the program folder, whatever the case of its name there.
    QString filePath(const QString &name) const;
    QString webPagesDir() const;

    THistoryStore &history() const { return *history_; }
    // Lists read at start-up are in the tree before anyone works with it.
    TListStore &lists();
    TButtonStore &buttons() const { return *buttons_; }
    TOfflineStore &offline() const { return *offline_; }
    // MailAddr.MLS; the address book window reads it at every showing and writes it at OK.
    AddressBook &addressBook() const { return *addressBook_; }
    // EMail.Log; the mail window reads it at every showing and writes it at closing.
    EMailLog &emailLog() const { return *emailLog_; }
    // The mail password for the run (and the desktop's secret store unless
    // QUILLMERE_NO_SECRET_STORE is set, as tests do).
    PasswordStore &passwords() const { return *passwords_; }
    // The connection to the user's mail account, kept on its own thread: made, and the thread
    // started, when the mail system is first used, not with the program.
    MailSession &mailSession();

    // The main window's rectangle as Options.INI keeps it.
    MainWindowRect &windowRect() { return rect_; }

    // Start-up: AppDir set and AppDir/WebPages made when missing.
    std::optional<QString> prepareFolder();
    // Options.INI; when it is missing or stops at a bad value the options in force are written
    // at once, and that write's failure is what comes back. A file that exists but cannot be
    // read at all is never written over in this run: what comes back then is the notice for
    // the user, also kept in unreadOptions().
    std::optional<QString> loadOptions();
    std::optional<QString> unreadOptions() const { return unreadOptions_; }
    // Nothing is written before the options were read: the user's file would become defaults.
    // A file that already holds these options is not written again.
    std::optional<QString> saveOptions();
    // Colors.Ini; a file that exists but cannot be read is never written over in this run, and
    // unreadColors() holds the notice for the user.
    bool loadColors();
    std::optional<QString> unreadColors() const { return unreadColors_; }
    std::optional<QString> saveColors();
    std::optional<QString> loadLists();
    std::optional<QString> saveListDetails();
    std::optional<QString> loadHistory();
    // Writes History.Ini now, after any save in progress, unless it already holds every
    // change (HistoryChanged is cleared by a save that holds them all).
    std::optional<QString> saveHistory();
    // A change to the history is written a few seconds later on a thread of its own, so
    // that a crash loses at most those seconds.
    void setHistorySaveDelay(int milliseconds) { historySaveTimer_.setInterval(milliseconds); }
    void addTodayNode();
    // Start-up: History.Ini and the list files are read on worker threads once the first page
    // is in, and the trees then fill a batch at a time. historyLoaded and listsLoaded
    // tell the end; until then the stores finish the load themselves before anything reads,
    // changes or saves them.
    void beginLoadingHistory();
    void beginLoadingLists();
    bool loadingFiles() const;
    // While held, the files are not read yet and fill no tree: the engine needs the interface
    // thread and both cores to bring up the start-up pages, and the side panel opens on
    // Favorites. Anything that reads or changes a store reads and fills it at once all the
    // same, and a visit recorded meanwhile waits for the history's load.
    void holdTreeFilling();
    void releaseTreeFilling();
    // WebButtons.Ini into the bar; the notice for the user when the file exists but cannot be
    // read (the store then writes nothing over it).
    std::optional<QString> loadButtons();
    void loadOffline();

    // A browser window's completed document, under that window's own title and address: the
    // shared current address belongs to whichever window reported last, and with several
    // pages loading at once it gave entries another window's address, or none at all.
    void RecordVisit(const QString &title, const QString &address);
    // A page saved into WebPages by a browser window.
    void addSavedPage(const QString &title);

    // Changes the options or colours in force; what did change is announced, once each.
    void changeSettings(const std::function<void(TGlobals &)> &change);
    // The desktop's palette changed: the scheme's system colours stand for other colours now.
    void systemColorsChanged();

signals:
    // The stores announce their own changes, and these pass them on: whatever changes a store
    // through its calls is heard, and nobody has to remember to say so.
    void colorsChanged();
    void optionsChanged();
    void listsChanged();
    void buttonsChanged();
    void historyChanged();
    // Colours or options changed: every open window and dialog applies the scheme again.
    void settingsChanged();
    // A start-up load ended; error says why the file could not be read, empty when it could.
    void historyLoaded(const QString &error);
    void listsLoaded(const QString &error);

private:
    void historyEdited();
    void historyChangedNow();
    void saveHistoryInBackground();
    void historyWritten(quint64 version, const std::optional<QString> &error);
    void finishHistoryWrite();
    void fillHistory();
    void finishListsLoad();
    void historyRead();
    void listsRead();

    TGlobals &globals_;
    QString appDir_;
    MainWindowRect rect_;
    bool optionsLoaded_ = false;
    std::optional<QString> unreadOptions_;
    QStringList optionsOnDisk_;
    std::optional<QString> unreadColors_;
    std::unique_ptr<THistoryStore> history_;
    std::unique_ptr<TListStore> lists_;
    std::unique_ptr<TButtonStore> buttons_;
    std::unique_ptr<TOfflineStore> offline_;
    std::unique_ptr<AddressBook> addressBook_;
    Worker::Job<TListStore::Files> listsReading_;
    bool listsLoading_ = false;
    bool fillingHeld_ = false;
    bool historyWaitsToFill_ = false;
    bool listsWaitToFill_ = false;
    std::unique_ptr<EMailLog> emailLog_;
    std::unique_ptr<PasswordStore> passwords_;
    std::unique_ptr<MailSession> mailSession_;
    // Each change to the history counts up; a save knows which changes it holds.
    quint64 historyVersion_ = 0;
    QTimer historySaveTimer_;
    QThreadPool historyWriter_;
    QFuture<std::optional<QString>> historyWrite_;
    quint64 historyWriteVersion_ = 0;
    std::optional<QString> lastHistoryWriteError_;
};

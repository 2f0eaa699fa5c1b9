#pragma once

#include "organiser/BrowserImport.h"

#include <QDialog>
#include <QFutureWatcher>
#include <atomic>
#include <memory>

class Ask;
class ProgramData;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// Brings the bookmarks and history of another browser: offers the profiles found for this
// user, reads the chosen one off the interface thread with progress, writes its bookmarks as
// shortcuts into the Favorites folder and adds its visits to the history. Cancel leaves
// nothing of the import behind.
class TBrowserImport1 : public QDialog
{
    Q_OBJECT
public:
    TBrowserImport1(ProgramData &data, Ask &ask, const QString &favorites, const QString &home,
                    QWidget *parent = nullptr);
    ~TBrowserImport1() override;

    QListWidget *profileList() const { return ProfileList; }
    QPushButton *importButton() const { return ImportBtn; }
    QPushButton *cancelButton() const { return CancelBtn; }
    bool running() const { return watcher_.isRunning(); }

public slots:
    void ImportBtnClick();
    void CancelBtnClick();

private:
    struct Outcome
    {
        BrowserImport::ReadResult read;
        std::optional<QString> writeError;
        qsizetype links = 0;
    };
    struct Shared
    {
        std::atomic<bool> cancel = false;
        std::atomic<int> phase = 0; // 0 reading, 1 writing shortcuts
        std::atomic<qint64> done = 0;
        std::atomic<qint64> total = 0;
    };
    static Outcome run(BrowserImport::Profile profile, QString favorites,
                       std::shared_ptr<Shared> shared);
    void showProgress();
    void finished();
    void reject() override;

    ProgramData &data_;
    Ask &ask_;
    QString favorites_;
    QList<BrowserImport::Profile> profiles_;
    QLabel *Label1 = nullptr;
    QListWidget *ProfileList = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Status = nullptr;
    QPushButton *ImportBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QTimer *timer_ = nullptr;
    std::shared_ptr<Shared> shared_;
    QFutureWatcher<Outcome> watcher_;
};

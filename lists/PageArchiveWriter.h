#pragma once

#include "lists/PageArchivePack.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebEnginePage>
#include <memory>
#include <optional>

class QProgressDialog;
class QTemporaryDir;
class QTimer;
class QWebEngineProfile;
class QWidget;

// Saves web pages complete, each as a web archive, and packs them into one page archive. A
// page open in a window is saved from there; the others are loaded in hidden pages a few at a
// time. A progress box shows how far it is and offers Cancel; a page that cannot be loaded or
// saved is left out and named in the outcome, and nothing half-written is left behind.
class TPageArchiveWriter : public QObject
{
    Q_OBJECT
public:
    struct Page
    {
        QString title;
        QString address;
        QString description;
        // The page as a window shows it, when one does: saved as it stands, not loaded again.
        QPointer<QWebEnginePage> open;
    };
    struct Request
    {
        QString listName;
        QString description;
        QList<Page> pages;
        QString zipPath;
    };
    struct Outcome
    {
        QString zipPath;     // empty when no archive was written
        int packed = 0;      // pages in the archive
        QStringList leftOut; // "title: why" for each page left out
        std::optional<QString> error;
        bool cancelled = false;
    };

    // Pages loaded at once: each is a renderer of its own.
    static constexpr int AtOnce = 3;

    TPageArchiveWriter(QWebEngineProfile *profile, QWidget *dialogParent,
                       QObject *parent = nullptr);
    ~TPageArchiveWriter() override;

    // A page that has neither loaded nor been saved after this long is left out.
    void setPageTimeout(int milliseconds) { pageTimeoutMs_ = milliseconds; }
    void start(const Request &request);
    void cancel();
    QProgressDialog *progressDialog() const { return progress_; }

signals:
    void finished(const TPageArchiveWriter::Outcome &outcome);

private:
    struct Slot;

    void startNext();
    void loadHidden(int i);
    void save(int i, QWebEnginePage *page);
    void pageDone(int i, const std::optional<QString> &failure);
    void packAll();
    void packed();
    void end(Outcome outcome);
    void showProgress();

    QWebEngineProfile *profile_;
    QPointer<QWidget> dialogParent_;
    QProgressDialog *progress_ = nullptr;
    Request request_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::unique_ptr<QTemporaryDir> work_;
    int next_ = 0;
    int running_ = 0;
    int done_ = 0;
    int pageTimeoutMs_ = 90000;
    bool ended_ = false;
    bool packStarted_ = false;
    bool packHeard_ = false;
    QStringList leftOut_;
    QList<PageArchivePack::SavedPage> saved_;
    QFutureWatcher<std::optional<QString>> packing_;
};

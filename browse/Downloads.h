#pragma once

#include <QObject>

class Ask;
class QListWidget;
class QListWidgetItem;
class QWebEngineDownloadRequest;
class QWidget;

// Files a page offers for download: the user picks where each goes through ask, and a small
// window over window shows how far each has come.
class TDownloads : public QObject
{
    Q_OBJECT
public:
    TDownloads(Ask &ask, QWidget *window);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    void track(QWebEngineDownloadRequest *download);
    void showList();

    Ask &ask_;
    QWidget *window_;
    QWidget *listWindow_ = nullptr;
    QListWidget *list_ = nullptr;
};

#pragma once

#include "lists/PageArchiveWriter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Ask;
class ProgramData;
class TChildWin1;
class TPageArchiveSend;
class QWidget;

// Page archives from where the frame shows pages: a list, open windows, a Favorites folder go
// out as one archive; an archive that arrives (unpacked in the mail window, or opened from
// the File menu) comes in as a list of offline pages.
class TPageArchiveCommands : public QObject
{
    Q_OBJECT
public:
    TPageArchiveCommands(ProgramData &data, Ask &ask, QWidget *window);

    TPageArchiveSend &sender() const { return *send_; }

    void sendList(const QString &listName);
    void sendWindows(const QList<TChildWin1 *> &windows);
    void sendFavoritesFolder(const QString &folder);

    // "Open as List": the archive unpacked into folder.
    void openFolder(const QString &folder);
    // Open File of a .zip: unpacked in the background, then taken in when it is a page
    // archive, and otherwise opened as any file (otherPage). False when path is no zip.
    bool openArchiveFile(const QString &path);

    // The favorites of a folder as pages: its shortcuts by name, sub-folders left out.
    static QList<TPageArchiveWriter::Page> favoritePages(const QString &folder);

signals:
    void attachRequested(const QString &zipPath, const QString &subject);
    // A list was made from an archive.
    void listOpened(const QString &listName);
    // A file that is no page archive, for a browser window.
    void otherFileRequested(const QString &path);

private:
    ProgramData &data_;
    Ask &ask_;
    QPointer<QWidget> window_;
    TPageArchiveSend *send_ = nullptr;
};

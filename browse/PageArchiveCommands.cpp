/*
 * Sends pages out as one page archive and takes received archives in as lists of offline pages.
 * The three send methods each gather TPageArchiveWriter::Page entries from a different source and
 * pass them, with a name and description, to the TPageArchiveSend built in the constructor, whose
 * attach requests are forwarded unchanged. Incoming archives go through PageArchiveImport. A .zip
 * opened from a file is first unpacked on a worker thread into a temporary folder. It is then
 * taken in through openFolder, which reports errors, a failed save or left-out pages through Ask
 * before announcing the new list.
 */
#include "browse/PageArchiveCommands.h"

#include "app/Ask.h"
#include "app/ProgramData.h"
#include "app/Worker.h"
#include "browse/BrowserProfile.h"
#include "browse/ChildWindow.h"
#include "browse/WebControl.h"
#include "lists/ListStore.h"
#include "lists/PageArchiveImport.h"
#include "lists/PageArchiveSend.h"
#include "mail/ZipExtractor.h"
#include "organiser/OfflineStore.h"
#include "organiser/Shortcut.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <memory>

TPageArchiveCommands::TPageArchiveCommands(ProgramData &data, Ask &ask, QWidget *window)
    : QObject(window), data_(data), ask_(ask), window_(window),
      send_(new TPageArchiveSend(data, ask, browserProfile(), window))
{
    // Forwarding the sender's signal lets the window connect to this object alone for attachments.
    connect(send_, &TPageArchiveSend::attachRequested, this,
            &TPageArchiveCommands::attachRequested);
}

void TPageArchiveCommands::sendList(const QString &listName)
{
    TListStore &lists = data_.lists();
    QString description;
    // The description comes from the first record whose name matches regardless of case; with no
    // match it stays empty.
    for (const TLstRec &rec : lists.records()) {
        if (rec.Name.compare(listName, Qt::CaseInsensitive) == 0) {
            description = rec.Description;
            break;
        }
    }
    QList<TPageArchiveWriter::Page> pages;
    // A list keeps addresses only: each page is named by the title it shows when loaded.
    for (const QString &address : lists.ListPages(listName))
        pages << TPageArchiveWriter::Page{QString(), address, QString(), nullptr};
    send_->send(listName, description, pages);
}

void TPageArchiveCommands::sendWindows(const QList<TChildWin1 *> &windows)
{
    QList<TPageArchiveWriter::Page> pages;
    // Windows showing no address are skipped; the rest carry their title, address and live page.
    for (TChildWin1 *child : windows) {
        const QString address = child->LocationURL();
        if (address.isEmpty())
            continue;
        pages << TPageArchiveWriter::Page{child->LocationName(), address, QString(),
                                          child->webControl()->page()};
    }
    send_->send(QStringLiteral("Web Pages"), QString(), pages);
}

QList<TPageArchiveWriter::Page> TPageArchiveCommands::favoritePages(const QString &folder)
{
    QList<TPageArchiveWriter::Page> pages;
    // QDir::Files keeps sub-folders out; entries are sorted by name ignoring case, so "b.url"
    // follows "A.url".
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        // A shortcut yielding no address, or one IsUsableAddress turns down, adds nothing;
        // completeBaseName names the page, so "News.Today.url" becomes "News.Today".
        const QString address = ReadShortcutUrl(file.filePath());
        if (!address.isEmpty() && IsUsableAddress(address))
            pages << TPageArchiveWriter::Page{file.completeBaseName(), address, QString(), nullptr};
    }
    return pages;
}

void TPageArchiveCommands::sendFavoritesFolder(const QString &folder)
{
    // The folder's last path part names the archive, e.g. "C:/Favorites/Links" gives "Links".
    send_->send(QFileInfo(folder).fileName(), QString(), favoritePages(folder));
}

void TPageArchiveCommands::openFolder(const QString &folder)
{
    const PageArchiveImport::Result result =
        PageArchiveImport::take(folder, data_.lists(), data_.offline());
    // A hard error stops here with no list; a save error only warns, and the list is still
    // announced below.
    if (result.error) {
        ask_.error(QStringLiteral("The web pages could not be opened as a list.\n") +
                   *result.error);
        return;
    }
    if (result.saveError)
        ask_.error(QStringLiteral("The list \"%1\" is shown, but could not be saved.\n%2")
                       .arg(result.listName, *result.saveError));
    // The message counts every page taken in but lists at most the first 20 left-out entries, one
    // per line.
    if (!result.leftOut.isEmpty())
        ask_.information(QStringLiteral("The list \"%1\" holds %2 web pages. Left out:\n%3")
                             .arg(result.listName)
                             .arg(result.pages.size())
                             .arg(result.leftOut.mid(0, 20).join(u'\n')));
    emit listOpened(result.listName);
}

bool TPageArchiveCommands::openArchiveFile(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
        return false;
    // The shared pointer is captured by the finished handler, so the temporary folder outlives
    // this call. It is removed with the handler once the watcher is deleted, after openFolder has
    // run.
    auto work = std::make_shared<QTemporaryDir>();
    if (!work->isValid())
        return false;
    const QString folder = QDir(work->path()).filePath(QStringLiteral("archive"));
    auto *watcher = new QFutureWatcher<ZipExtractor::Result>(this);
    connect(watcher, &QFutureWatcher<ZipExtractor::Result>::finished, this,
            [this, watcher, work, folder, path] {
                watcher->deleteLater();
                const ZipExtractor::Result result = watcher->result();
                // The unpacked folder is taken in only when extraction succeeded and the import
                // check accepts it; anything else goes back as an ordinary file.
                if (!result.error && PageArchiveImport::check(folder).ok)
                    openFolder(folder);
                else
                    emit otherFileRequested(path);
            });
    // Extraction runs through Worker at the priority for work the user waits on; the watcher's
    // finished signal brings the result back to this object's thread.
    watcher->setFuture(Worker::run([path, folder] { return ZipExtractor().extract(path, folder); },
                                   Worker::Priority::UserWaits)
                           .future());
    return true;
}

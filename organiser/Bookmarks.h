#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The bookmark HTML file every browser imports and exports, mapped onto a folder of internet
// shortcuts: a bookmark is a ".Url" file, a bookmark folder a sub-folder.
namespace Bookmarks {

struct Link
{
    QString title;
    QString address;
};

struct Folder
{
    QString name;
    std::vector<Link> links;
    std::vector<Folder> folders;
};

// Bookmarks an import leaves out, so that the user can be told.
struct Skipped
{
    int scripts = 0; // "javascript:": they would run in whatever page is open
    int queries =
        0; // "place:": searches that mean something only inside the browser that made them
};

// The bookmarks of an HTML file, read as a browser reads HTML; the root's name is empty.
// Anything that is not a bookmark or a folder is passed over. Script and query bookmarks are
// left out too, and counted in skipped when given.
Folder parse(const QString &html, Skipped *skipped = nullptr);

// The lines of a bookmark file holding root's links and folders.
QStringList render(const Folder &root);

// The shortcuts and sub-folders of dir, folders first, each level by name. A shortcut that
// holds no usable address is left out and counted in noAddress when given.
Folder readFolder(const QString &dir, int *noAddress = nullptr);

// Writes folder's links as shortcuts and its folders as sub-folders into dir. An existing
// shortcut to the same address is kept; one to another address is never overwritten, the new
// one gets a numbered name instead. Keeps going past a failure and returns the first.
std::optional<QString> writeFolder(const Folder &folder, const QString &dir);

// What a write made, so that a cancelled import can take it back.
struct WriteLog
{
    QStringList files;
    QStringList folders;
    bool cancelled = false;
};
// writeFolder, recording in log what it makes and asking keepGoing before each link; when
// that says no, the write stops at once with log->cancelled set.
std::optional<QString> writeFolder(const Folder &folder, const QString &dir, WriteLog &log,
                                   const std::function<bool()> &keepGoing);
// Removes what log records, files first, the deepest folders before their parents.
void undo(const WriteLog &log);
// Links in folder and all its folders.
qsizetype linkCount(const Folder &folder);

std::optional<QString> importFile(const QString &htmlPath, const QString &dir,
                                  Skipped *skipped = nullptr);
std::optional<QString> exportFile(const QString &dir, const QString &htmlPath,
                                  int *noAddress = nullptr);

// What an import or export left out, in words for the user; empty when nothing was.
QString skippedMessage(const Skipped &skipped);
QString noAddressMessage(int noAddress);

} // namespace Bookmarks

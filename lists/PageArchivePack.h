#pragma once

#include <QList>
#include <QString>
#include <optional>

// Packs pages already saved as web archives into one zip that travels: the saved copies, an
// internet shortcut for each page and index.htm, all under names every system takes. Plain
// file work: it runs off the interface thread.
namespace PageArchivePack {

struct SavedPage
{
    QString title;
    QString address;
    QString description;
    QString savedPath; // the web archive the engine wrote
};

// The names the pages go under in the archive: their titles made portable and told apart
// without regard to letter case, in the order given (no extension).
QStringList stemsFor(const QList<SavedPage> &pages);

// Writes zipPath from the pages, using workDir (empty, removed by the caller) for the files
// it packs. The archive replaces zipPath only once complete. The error text, or nothing.
std::optional<QString> pack(const QString &listName, const QString &description,
                            const QList<SavedPage> &pages, const QString &workDir,
                            const QString &zipPath);

} // namespace PageArchivePack

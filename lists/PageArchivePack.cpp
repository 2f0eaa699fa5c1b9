/*
 * Builds a page archive as a zip. Each saved copy is moved into the work folder under a stem made
 * from its title, a .url shortcut to its address is written beside it, and an index.htm naming
 * them all is written last. The first failure stops the pack and its message is returned;
 * otherwise the result is whatever MakeZipFile gives.
 */
#include "lists/PageArchivePack.h"

#include "app/TextFile.h"
#include "lists/PageArchiveIndex.h"
#include "lists/PortableName.h"
#include "mail/ZipMaker.h"
#include "organiser/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

namespace {

// A page without a title is known by its host, as a shortcut to it would be.
QString titleOf(const PageArchivePack::SavedPage &page)
{
    if (!page.title.trimmed().isEmpty())
        return page.title;
    // With no usable host, the whole address stands in for the title.
    const QString host = QUrl(page.address).host();
    return host.isEmpty() ? page.address : host;
}

} // namespace

namespace PageArchivePack {

QStringList stemsFor(const QList<SavedPage> &pages)
{
    // index.htm is the archive's own: no page may take its name.
    QSet<QString> taken{QStringLiteral("index")};
    QStringList stems;
    // One taken set serves every page, so unique sees the stems already given; stems keep the
    // pages' order, stem i for page i.
    for (const SavedPage &page : pages)
        stems << PortableName::unique(PortableName::stem(titleOf(page)), taken);
    return stems;
}

std::optional<QString> pack(const QString &listName, const QString &description,
                            const QList<SavedPage> &pages, const QString &workDir,
                            const QString &zipPath)
{
    if (pages.isEmpty())
        return QStringLiteral("None of the pages could be saved.");
    const QDir work(workDir);
    const QStringList stems = stemsFor(pages);
    PageArchiveIndex::Index index{listName, description, {}};
    QStringList files;
    for (int i = 0; i < pages.size(); ++i) {
        const SavedPage &page = pages.at(i);
        const QString saved = stems.at(i) + QStringLiteral(".mht");
        const QString shortcut = stems.at(i) + QStringLiteral(".url");
        // Moved, not copied: once renamed, the saved copy is no longer at savedPath.
        if (!QFile::rename(page.savedPath, work.filePath(saved)))
            return QStringLiteral("The saved copy of %1 could not be moved into place in %2.")
                .arg(titleOf(page), QDir::toNativeSeparators(workDir));
        if (const auto error = writeShortcutFile(work.filePath(shortcut), page.address))
            return *error;
        files << work.filePath(saved) << work.filePath(shortcut);
        index.pages << PageArchiveIndex::Page{titleOf(page), page.address, page.description, saved,
                                              shortcut};
    }
    const QString indexPath = work.filePath(PageArchiveIndex::FileName);
    if (const auto error = TextFile::writeBytes(indexPath, PageArchiveIndex::write(index)))
        return *error;
    // The index is put first in the zip's list of files.
    files.prepend(indexPath);
    return ZipMaker::MakeZipFile(files, zipPath);
}

} // namespace PageArchivePack

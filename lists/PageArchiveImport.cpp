/*
 * Takes an unpacked page archive into the program. readIndex finds and parses the folder's
 * index.htm, check reports only whether that works, and take copies each listed saved page into
 * the offline store's folder under a fresh name, registers it there, then adds a new list whose
 * pages are file URLs of those copies. Names from the index are flattened by listField and
 * listNameFrom so they cannot break the list files. A page that fails goes to leftOut and never
 * stops the rest.
 */
#include "lists/PageArchiveImport.h"

#include "app/CaseFold.h"
#include "app/TextFile.h"
#include "lists/ListStore.h"
#include "lists/PageArchiveIndex.h"
#include "lists/PortableName.h"
#include "organiser/OfflineStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace {

struct Read
{
    std::optional<PageArchiveIndex::Index> index;
    QString refusal;
    QStringList leftOut;
};

Read readIndex(const QString &folder)
{
    const QString path = TextFile::resolveNoCase(folder, PageArchiveIndex::FileName);
    if (!QFileInfo(path).isFile())
        return {std::nullopt, QStringLiteral("It holds no index.htm."), {}};
    // The byte limit is handed to readBytes, and any error it reports becomes the refusal.
    const TextFile::BytesResult bytes = TextFile::readBytes(path, PageArchiveIndex::MaxBytes);
    if (bytes.error)
        return {std::nullopt, *bytes.error, {}};
    const PageArchiveIndex::ReadResult read = PageArchiveIndex::read(bytes.bytes);
    return {read.index, read.refusal, read.leftOut};
}

// The list files split fields at "|@|" and lines at line ends, and a list's name is read back
// up to its first "-": none of them may stand in a name taken from a stranger's index.
QString listField(QString text)
{
    text.replace(QStringLiteral("|@|"), QStringLiteral("|"));
    // simplified turns line ends and runs of blanks into single spaces and trims the ends, so
    // "a|@|b\nc" becomes "a|b c", one line with no field separator.
    return text.simplified();
}

QString listNameFrom(const QString &wanted)
{
    QString name = listField(wanted);
    // Every hyphen becomes a different dash character, so reading the name back up to its first
    // "-" gets the whole name.
    name.replace(u'-', QChar(0x2013));
    name.truncate(100);
    name = name.trimmed();
    // "  Trips - Old |@| Notes " gives "Trips – Old | Notes"; a name left empty becomes "Received
    // Pages".
    return name.isEmpty() ? QStringLiteral("Received Pages") : name;
}

// Copied in blocks, so a big saved page never sits in memory whole; the copy appears under
// its name only once complete.
std::optional<QString> copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    QByteArray block;
    // Read in blocks of 1 << 20 bytes; an empty read ends the loop both at end of file and on
    // error, which the check below tells apart.
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size())
            return out.errorString();
    }
    if (in.error() != QFileDevice::NoError)
        return in.errorString();
    // Returning before commit leaves nothing under the target name, since QSaveFile discards a
    // write that is never committed.
    if (!out.commit())
        return out.errorString();
    return std::nullopt;
}

QSet<QString> namesIn(const QString &dir)
{
    QSet<QString> names;
    for (const QString &name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        names.insert(name.toCaseFolded());
    return names;
}

QString stemOf(const PageArchiveIndex::Page &page)
{
    const QString base =
        page.title.isEmpty() ? QFileInfo(page.file).completeBaseName() : page.title;
    return PortableName::stem(base);
}

} // namespace

namespace PageArchiveImport {

Check check(const QString &folder)
{
    const Read read = readIndex(folder);
    return {read.index.has_value(), read.refusal};
}

QString freeListName(const QString &wanted, const TListStore &lists)
{
    const QString base = listNameFrom(wanted);
    QString name = base;
    // With "Trips" and "Trips (2)" already there the result is "Trips (3)"; the lookup is by
    // upper-cased name, so letter case alone does not make a name free.
    for (int n = 2; lists.FindListNode(CaseFold::upper(name)) >= 0; ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    return name;
}

Result take(const QString &folder, TListStore &lists, TOfflineStore &offline)
{
    Result result;
    const Read read = readIndex(folder);
    if (!read.index) {
        result.error = read.refusal;
        return result;
    }
    result.leftOut = read.leftOut;
    const QString webPages = offline.folder();
    if (!QDir().mkpath(webPages)) {
        result.error = QStringLiteral("The folder %1 could not be made.")
                           .arg(QDir::toNativeSeparators(webPages));
        return result;
    }
    // A new copy takes a name no file there has, whatever its extension or letter case.
    QSet<QString> stemsTaken;
    for (const QString &name : namesIn(webPages))
        stemsTaken.insert(QFileInfo(name).completeBaseName());
    QStringList addresses;
    for (const PageArchiveIndex::Page &page : read.index->pages) {
        const QString source = QDir(folder).filePath(page.file);
        const QFileInfo info(source);
        // Links are refused as well, so a link in the archive is never followed to a file
        // elsewhere.
        if (!info.isFile() || info.isSymLink()) {
            result.leftOut << QStringLiteral("%1: its saved copy is not in the archive")
                                  .arg(page.title.isEmpty() ? page.file : page.title);
            continue;
        }
        const QString name =
            PortableName::unique(stemOf(page), stemsTaken) + QStringLiteral(".mht");
        const QString target = QDir(webPages).filePath(name);
        if (const auto error = copyFile(source, target)) {
            result.leftOut << QStringLiteral("%1: %2").arg(page.title, *error);
            continue;
        }
        offline.AppendSavedNode(name);
        result.pages << target;
        addresses << QUrl::fromLocalFile(target).toString();
    }
    // Without a single copied page no list is made and the error says so.
    if (result.pages.isEmpty()) {
        result.error = QStringLiteral("None of its pages could be saved in %1.")
                           .arg(QDir::toNativeSeparators(webPages));
        return result;
    }
    result.listName = freeListName(read.index->listName, lists);
    // The full set of records, with the new one, is written back to the list file after the store
    // itself gains the list and its pages.
    QList<TLstRec> records = lists.records();
    const TLstRec rec{result.listName, listField(read.index->description).left(500), QString()};
    records << rec;
    lists.appendList(rec);
    lists.ReplaceListPages(result.listName, addresses);
    QStringList errors;
    if (const auto error = lists.WriteListFile(records))
        errors << *error;
    if (const auto error = lists.SaveListDetails())
        errors << *error;
    // A save failure does not undo the list, which stays in the store; both messages are joined
    // one per line.
    if (!errors.isEmpty())
        result.saveError = errors.join(u'\n');
    return result;
}

} // namespace PageArchiveImport

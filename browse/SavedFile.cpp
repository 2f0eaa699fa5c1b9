#include "browse/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

namespace {

// The engine's name for a download on its way, beside the file it becomes.
QString partialPath(const QString &path)
{
    return path + QStringLiteral(".download");
}

// The engine does not say why it wrote nothing; a disk all but full is the usual reason.
QString noSpaceOr(const QString &path, const QString &otherwise)
{
    constexpr qint64 almostFull = 1024 * 1024;
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < almostFull)
        return QStringLiteral("There is no space left on %1 (%2 free).")
            .arg(QDir::toNativeSeparators(storage.rootPath()),
                 QLocale().formattedDataSize(qMax<qint64>(0, storage.bytesAvailable())));
    return otherwise;
}

} // namespace

SavedFile::SavedFile(const QString &path) : path_(path)
{
    const QFileInfo info(path);
    existed_ = info.exists();
    size_ = info.size();
    modified_ = info.lastModified();
}

std::optional<QString> SavedFile::checkWritten() const
{
    QFileInfo info(path_);
    info.setCaching(false);
    if (!info.exists())
        return noSpaceOr(path_, QStringLiteral("The file was not created."));
    if (!info.isFile())
        return QStringLiteral("Something other than a file is in its place.");
    const bool untouched = existed_ && info.size() == size_ && info.lastModified() == modified_;
    if (untouched)
        return noSpaceOr(path_, QStringLiteral("The file was not written."));
    if (info.size() == 0) {
        removeLeftovers();
        return noSpaceOr(path_, QStringLiteral("Nothing was written to the file."));
    }
    return std::nullopt;
}

void SavedFile::removeLeftovers() const
{
    QFile::remove(partialPath(path_));
    const QFileInfo info(path_);
    // An empty file of the user's own stays; one this save emptied or made goes.
    if (info.isFile() && info.size() == 0 && (!existed_ || size_ != 0))
        QFile::remove(path_);
}

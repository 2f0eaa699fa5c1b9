#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The archive writing of the mail module, on libzip; the program calls it as
// ZipMaker::MakeZipFile.
namespace ZipWriter {

std::optional<QString> write(const QStringList &files, const QString &zipPath);

} // namespace ZipWriter

#pragma once

#include <QByteArray>
#include <QString>

// The web archive reading of the mail module, on vmime's MIME parser; the program calls it as
// WebArchive::text.
namespace WebArchiveReader {

QString text(const QByteArray &bytes, QString *title);

} // namespace WebArchiveReader

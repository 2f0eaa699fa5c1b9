#pragma once

#include "mail/ZipExtractor.h"

// The archive reading of the mail module, on libzip; the program calls it as
// ZipExtractor::extract.
namespace ZipReader {

ZipExtractor::Result extract(const ZipExtractor::Limits &limits, const QString &zipPath,
                             const QString &folder);

} // namespace ZipReader

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The character set of a saved page, as a browser finds it when no server names one: a byte
// order mark first, then the page's own <meta> near its start.
namespace HtmlCharset {

// The set a byte order mark or a <meta charset> / <meta http-equiv content="...; charset=">
// in the page's first bytes names, in lower case; empty when neither names one.
QByteArray sniff(QByteArrayView bytes);

// The page's text in charset when given, else in the set sniff() finds. Without either, or
// with a set this system does not know, each line is UTF-8 when it is that, else
// Windows-1252, as every other file of the program is read.
QString decode(const QByteArray &bytes, const QByteArray &charset = {});

} // namespace HtmlCharset

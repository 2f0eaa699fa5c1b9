#pragma once

#include <QString>

// The readable text of a message that came as HTML only: paragraphs, line breaks and list items
// on lines of their own, scripts, styles and the head left out. Nothing is fetched or run; the
// text is all that is kept.
namespace HtmlMailText {

QString toText(const QString &html);

} // namespace HtmlMailText

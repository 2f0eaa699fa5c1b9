/*
 * Writes and reads a page archive's index.htm. write builds a page for people to read whose
 * elements also carry data- attributes holding each value exactly. read parses any bytes as HTML,
 * walks every element and uses only the marker meta tag and those attributes, never the visible
 * text. Each value read is made one line and cut to MaxText, pages past MaxPages are counted but
 * not read, and a page whose file name could reach outside the folder is left out with a reason.
 */
#include "lists/PageArchiveIndex.h"

#include "app/HtmlDocument.h"

namespace {

QString escaped(const QString &text)
{
    // Escapes &, <, > and ", so a value can sit in text or inside a double-quoted attribute.
    return text.toHtmlEscaped();
}

QString attribute(const char *name, const QString &value)
{
    // ("data-page-title", "A \"B\"") gives data-page-title="A &quot;B&quot;" with a leading space,
    // ready to follow a tag name.
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), escaped(value));
}

// One line, bounded: a hostile index can hold a megabyte of title.
QString field(const GumboNode *node, const char *name)
{
    QString value = THtmlDocument::attribute(node, name).simplified();
    if (value.size() > PageArchiveIndex::MaxText)
        value.truncate(PageArchiveIndex::MaxText);
    return value;
}

bool hasAttribute(const GumboNode *node, const char *name)
{
    return node->type == GUMBO_NODE_ELEMENT &&
           gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

} // namespace

namespace PageArchiveIndex {

bool isSavedPageName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || name.startsWith(u'.'))
        return false;
    for (QChar c : name) {
        // Both path separators and the drive colon are refused, so joining the name to a folder
        // cannot leave that folder.
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    }
    const QString lower = name.toLower();
    // Letter case is ignored: "Trip.MHT" is accepted, "trip.htm" is not.
    return lower.endsWith(QLatin1String(".mht")) || lower.endsWith(QLatin1String(".mhtml"));
}

bool isShortcutName(const QString &name)
{
    return name.size() <= 255 && !name.startsWith(u'.') && !name.contains(u'/') &&
           !name.contains(u'\\') && name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive);
}

QByteArray write(const Index &index)
{
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    // The marker meta tag is what read requires; an index without it is refused whatever else it
    // holds.
    html += QStringLiteral("<meta name=\"%1\" content=\"%2\">\n")
                .arg(QLatin1String(MarkerName), QLatin1String(MarkerVersion));
    html += QStringLiteral("<title>%1</title>\n</head>\n<body>\n").arg(escaped(index.listName));
    html += QStringLiteral("<h1%1>%2</h1>\n")
                .arg(attribute("data-list-name", index.listName), escaped(index.listName));
    html +=
        QStringLiteral("<p%1>%2</p>\n")
            .arg(attribute("data-list-description", index.description), escaped(index.description));
    html += QStringLiteral("<ol>\n");
    for (const Page &page : index.pages) {
        html += QStringLiteral("<li") + attribute("data-page-file", page.file) +
                attribute("data-page-shortcut", page.shortcut) +
                attribute("data-page-address", page.address) +
                attribute("data-page-title", page.title) +
                attribute("data-page-description", page.description) + QStringLiteral(">");
        html +=
            QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(page.file), escaped(page.title));
        html += QStringLiteral(" (<a href=\"%1\">%2</a>)")
                    .arg(escaped(page.address), escaped(page.address));
        if (!page.shortcut.isEmpty())
            html += QStringLiteral(" <a href=\"%1\">shortcut</a>").arg(escaped(page.shortcut));
        if (!page.description.isEmpty())
            html += QStringLiteral("<br>%1").arg(escaped(page.description));
        html += QStringLiteral("</li>\n");
    }
    html += QStringLiteral("</ol>\n</body>\n</html>\n");
    return html.toUtf8();
}

ReadResult read(const QByteArray &bytes)
{
    ReadResult result;
    // Checked before parsing, so oversized input is never parsed.
    if (bytes.size() > MaxBytes) {
        result.refusal = QStringLiteral("Its index is larger than any list of pages would be.");
        return result;
    }
    const THtmlDocument document(QString::fromUtf8(THtmlDocument::bounded(bytes)));
    bool marked = false;
    bool named = false;
    Index index;
    int listed = 0;
    document.walk(
        [&](const GumboNode *node) {
            if (node->type != GUMBO_NODE_ELEMENT)
                return true;
            if (THtmlDocument::isElement(node, GUMBO_TAG_META) &&
                THtmlDocument::attribute(node, "name") == QLatin1String(MarkerName) &&
                THtmlDocument::attribute(node, "content") == QLatin1String(MarkerVersion))
                marked = true;
            // The first element carrying a list name gives it and later ones are ignored, while a
            // later description replaces an earlier one.
            if (!named && hasAttribute(node, "data-list-name")) {
                index.listName = field(node, "data-list-name");
                named = true;
            }
            if (hasAttribute(node, "data-list-description"))
                index.description = field(node, "data-list-description");
            // listed counts every page element, so past MaxPages the rest are counted but not
            // read: 5003 page elements keep the first 5000 and report "3 pages past the first
            // 5000".
            if (hasAttribute(node, "data-page-file") && ++listed <= MaxPages) {
                Page page;
                page.file = field(node, "data-page-file");
                page.address = field(node, "data-page-address");
                page.title = field(node, "data-page-title");
                page.description = field(node, "data-page-description");
                page.shortcut = field(node, "data-page-shortcut");
                // An unfit shortcut is only cleared; the page itself stays.
                if (!isShortcutName(page.shortcut))
                    page.shortcut.clear();
                if (isSavedPageName(page.file))
                    index.pages << page;
                else
                    result.leftOut << QStringLiteral("%1: not the name of a saved page")
                                          .arg(page.file.left(100));
            }
            return true;
        },
        [](const GumboNode *) {});
    // The marker may stand anywhere in the document, since it is checked only once the walk is
    // over.
    if (!marked) {
        result.refusal = QStringLiteral("It holds no list of web pages saved by Quillmere.");
        return result;
    }
    if (listed > MaxPages)
        result.leftOut
            << QStringLiteral("%1 pages past the first %2").arg(listed - MaxPages).arg(MaxPages);
    // A marked index whose pages were all left out is refused, while leftOut still says why each
    // one went.
    if (index.pages.isEmpty()) {
        result.refusal = QStringLiteral("Its list of web pages names no saved page.");
        return result;
    }
    result.index = index;
    return result;
}

} // namespace PageArchiveIndex

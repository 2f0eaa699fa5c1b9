/*
 * Turns an HTML message into plain text by walking the parsed document with enter and leave
 * callbacks that feed a TextBuilder. Block elements open and close paragraphs, which the builder
 * keeps to a single empty line between them. br and list items start lines, table cells add a
 * blank, and script, style, head, template and noscript are skipped with their contents. The
 * builder joins words with single blanks and drops empty lines at the end.
 */
#include "mail/HtmlMailText.h"

#include "app/HtmlDocument.h"

#include <QStringList>

namespace {

// enter returns false for these, so their children, and the text in them, are never visited.
bool hidden(GumboTag tag)
{
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_HEAD ||
           tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_NOSCRIPT;
}

// Tags that sit inside a line of text, beyond those the page search knows.
bool inLine(const GumboNode *node)
{
    if (THtmlDocument::isInline(node))
        return true;
    switch (node->v.element.tag) {
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_Q:
    case GUMBO_TAG_CITE:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_LABEL:
    case GUMBO_TAG_TIME:
    case GUMBO_TAG_VAR:
    case GUMBO_TAG_KBD:
    case GUMBO_TAG_SAMP:
    case GUMBO_TAG_DFN:
    case GUMBO_TAG_WBR:
    case GUMBO_TAG_DEL:
    case GUMBO_TAG_INS:
        return true;
    default:
        return false;
    }
}

// Collects words and line ends; runs of blanks become one, runs of empty lines one.
class TextBuilder
{
public:
    void words(const char *text)
    {
        const QString piece = QString::fromUtf8(text);
        // A blank-only piece just records that a blank is owed, and only when the line already has
        // words, so blanks at a line's start vanish.
        if (piece.trimmed().isEmpty()) {
            pendingBlank_ = !line_.isEmpty();
            return;
        }
        // Example: line "Hello" and piece " world " give "Hello world" and leave a blank owed to
        // the next piece.
        if ((pendingBlank_ || piece.front().isSpace()) && !line_.isEmpty())
            line_ += u' ';
        line_ += piece.simplified();
        pendingBlank_ = piece.back().isSpace();
    }
    void lineBreak()
    {
        lines_ << line_;
        line_.clear();
        pendingBlank_ = false;
    }
    void newLine()
    {
        if (!line_.isEmpty())
            lineBreak();
    }
    void paragraph()
    {
        if (!line_.isEmpty())
            lineBreak();
        // At most one empty line in a row and none at the start, so nested blocks opening together
        // add only one gap.
        if (!lines_.isEmpty() && !lines_.last().isEmpty())
            lines_ << QString();
    }
    void prefix(const QString &text) { line_ += text; }
    QString text()
    {
        if (!line_.isEmpty())
            lineBreak();
        // Closing blocks leave empty lines at the end; they are trimmed here.
        while (!lines_.isEmpty() && lines_.last().isEmpty())
            lines_.removeLast();
        return lines_.join(u'\n');
    }

private:
    QStringList lines_;
    QString line_;
    bool pendingBlank_ = false;
};

} // namespace

namespace HtmlMailText {

QString toText(const QString &html)
{
    const THtmlDocument document(html);
    TextBuilder out;
    const auto enter = [&](const GumboNode *node) {
        switch (node->type) {
        case GUMBO_NODE_DOCUMENT:
            return true;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out.words(node->v.text.text);
            return false;
        case GUMBO_NODE_ELEMENT:
            break;
        default:
            return false;
        }
        const GumboTag tag = node->v.element.tag;
        if (hidden(tag))
            return false;
        // br pushes the line even when it is empty, so two br in a row give an empty line.
        if (tag == GUMBO_TAG_BR)
            out.lineBreak();
        else if (tag == GUMBO_TAG_LI) {
            out.newLine();
            out.prefix(QStringLiteral("- "));
        } else if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_TR) {
            // A cell or row edge is fed as one blank, which becomes a separator between
            // neighbouring cell texts.
            out.words(" ");
        } else if (!inLine(node)) {
            out.paragraph();
        }
        return true;
    };
    const auto leave = [&](const GumboNode *node) {
        // Inline elements need no break on leaving, and hidden ones add no paragraph either.
        if (node->type != GUMBO_NODE_ELEMENT || inLine(node))
            return;
        const GumboTag tag = node->v.element.tag;
        // Closing a list item or table row ends the line without a paragraph gap, so items and
        // rows sit on consecutive lines.
        if (tag == GUMBO_TAG_LI || tag == GUMBO_TAG_TR)
            out.newLine();
        else if (tag != GUMBO_TAG_BR && tag != GUMBO_TAG_TD && tag != GUMBO_TAG_TH && !hidden(tag))
            out.paragraph();
    };
    document.walk(enter, leave);
    return out.text();
}

} // namespace HtmlMailText

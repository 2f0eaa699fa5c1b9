#include "lists/PortableName.h"

#include <QRegularExpression>

namespace {

bool refused(QChar c)
{
    static const QString windows = QStringLiteral("<>:\"/\\|?*");
    // Direction overrides would let a name show itself in another order than it has.
    const bool bidiControl =
        (c >= QChar(0x202a) && c <= QChar(0x202e)) || (c >= QChar(0x2066) && c <= QChar(0x2069));
    return windows.contains(c) || c.category() == QChar::Other_Control || bidiControl;
}

// Blanks and dots at either end: Windows drops trailing ones silently, and a leading dot
// hides the file elsewhere.
QString trimmed(QString text)
{
    auto edge = [](QChar c) { return c.isSpace() || c == u'.'; };
    while (!text.isEmpty() && edge(text.back()))
        text.chop(1);
    int start = 0;
    while (start < text.size() && edge(text.at(start)))
        ++start;
    return text.mid(start);
}

QString cut(QString text, int length)
{
    if (text.size() <= length)
        return text;
    text.truncate(length);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

} // namespace

namespace PortableName {

bool isReserved(const QString &stem)
{
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9\u00b9\u00b2\u00b3]|LPT[0-9\u00b9\u00b2\u00b3])$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString first = stem.section(u'.', 0, 0).trimmed();
    return device.match(first).hasMatch();
}

QString stem(const QString &title, const QString &fallback)
{
    QString name;
    name.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        // A surrogate pair is one character; a lone half is not text at all.
        if (c.isHighSurrogate() && i + 1 < title.size() && title.at(i + 1).isLowSurrogate()) {
            name.append(c);
            name.append(title.at(++i));
            continue;
        }
        name.append(c.isSurrogate() || refused(c) ? QChar(u'_') : c);
    }
    name = trimmed(cut(trimmed(name.simplified()), MaxStem));
    if (name.isEmpty())
        name = fallback;
    if (isReserved(name))
        name.prepend(u'_');
    return name;
}

QString unique(const QString &stem, QSet<QString> &taken)
{
    QString name = stem;
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = trimmed(cut(stem, MaxStem - int(suffix.size()))) + suffix;
    }
    taken.insert(name.toCaseFolded());
    return name;
}

} // namespace PortableName

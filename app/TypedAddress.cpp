/*
 * Decides what text typed in the address box asks for. hasScheme and isHostName feed
 * looksLikeAddress, and forEnter picks an address or a search from it. forGo checks its own
 * prefixes and the window-title case before falling back to forEnter. searchAddress builds the
 * page opened for a search.
 */
#include "app/TypedAddress.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace TypedAddress {

namespace {

bool startsWithNoCase(const QString &text, QLatin1StringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// "about:blank" and "mailto:x@y" have no "//" after their scheme, yet are addresses.
bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QRegularExpressionMatch match = scheme.match(text);
    if (!match.hasMatch())
        return false;
    // "localhost:8080" matches "localhost:" but has no "//" after it and is not in the list below,
    // so it is false here and isHostName takes it.
    if (text.mid(match.capturedLength()).startsWith(u"//"))
        return true;
    static const QStringList opaque{QStringLiteral("about:"),       QStringLiteral("mailto:"),
                                    QStringLiteral("data:"),        QStringLiteral("file:"),
                                    QStringLiteral("view-source:"), QStringLiteral("javascript:")};
    // The match includes the colon, so it is compared with entries that end in one: "MAILTO:x@y"
    // becomes "mailto:" and is found.
    const QString name = match.captured().toLower();
    return opaque.contains(name);
}

// A host name: no blanks, and either a dot inside or localhost; a port and a path may follow.
bool isHostName(const QString &text)
{
    // A label never holds a dot or colon, so "a.b" passes, "a" fails, and "a.b.:80/x" passes with
    // its trailing dot.
    static const QRegularExpression host(
        QStringLiteral(R"(^([^\s/?#:.]+(\.[^\s/?#:.]+)+\.?|localhost)(:\d{1,5})?([/?#]\S*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return host.match(text).hasMatch();
}

} // namespace

bool looksLikeAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    return trimmed.startsWith(u'/') || hasScheme(trimmed) || isHostName(trimmed) ||
           startsWithNoCase(trimmed, QLatin1StringView("www."));
}

TypedTarget forEnter(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    // An address keeps its blanks as typed; a search is trimmed.
    if (trimmed.isEmpty() || looksLikeAddress(trimmed))
        return {TypedTarget::Address, typed};
    return {TypedTarget::Search, trimmed};
}

TypedTarget forGo(const QString &typed, bool isWindowTitle)
{
    if (startsWithNoCase(typed, QLatin1StringView("http")) ||
        startsWithNoCase(typed, QLatin1StringView("www")))
        return {TypedTarget::Address, typed};
    if (isWindowTitle || typed.trimmed().isEmpty())
        return {TypedTarget::WindowTitle, typed};
    return forEnter(typed);
}

bool isScriptAddress(const QString &address)
{
    return startsWithNoCase(address.trimmed(), QLatin1StringView("javascript:"));
}

QString searchAddress(const QString &searchPage, const QString &query)
{
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(query));
    const QString placeholder = QStringLiteral("%s");
    if (searchPage.contains(placeholder))
        return QString(searchPage).replace(placeholder, encoded);
    if (searchPage.endsWith(u'='))
        return searchPage + encoded;
    QUrl url(searchPage);
    QUrlQuery items(url);
    items.addQueryItem(QStringLiteral("q"), encoded);
    url.setQuery(items);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace TypedAddress

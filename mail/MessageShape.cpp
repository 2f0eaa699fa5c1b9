/*
 * Counts the container parts and part delimiters in a raw message and gives a reason as soon as
 * either passes its limit. refusal splits the text at each newline and hands every line to one
 * Scan. Scan gathers a Content-Type header across its folded lines, classifies it when the next
 * unfolded line arrives, and remembers each multipart's boundary so that later delimiter lines can
 * be recognised. finish must follow the last line so that a header running to the end is still
 * counted.
 */
#include "mail/MessageShape.h"

#include <QByteArray>
#include <QSet>

namespace MessageShape {
namespace {

bool startsWithNoCase(std::string_view line, std::string_view prefix)
{
    // Compares only the first prefix.size() bytes and ignores case; a line shorter than the prefix
    // never matches.
    return line.size() >= prefix.size() &&
           QByteArrayView(line.data(), qsizetype(prefix.size()))
                   .compare(QByteArrayView(prefix.data(), qsizetype(prefix.size())),
                            Qt::CaseInsensitive) == 0;
}

std::string_view trimmedRight(std::string_view s)
{
    // Lines keep their carriage return after the split at newlines; removing it and any trailing
    // blanks lets "--b\r" match the boundary b.
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The boundary parameter of a Content-Type value, quoted or not.
QByteArray boundaryOf(const QByteArray &value)
{
    const QByteArray lower = value.toLower();
    const qsizetype at = lower.indexOf("boundary=");
    if (at < 0)
        return {};
    // Skips the nine characters of "boundary="; the lowercase copy has the same length, so its
    // offset also holds in value.
    qsizetype pos = at + 9;
    if (pos < value.size() && value.at(pos) == '"') {
        const qsizetype end = value.indexOf('"', pos + 1);
        // An unclosed quote takes the rest of the value: `boundary="a b` gives "a b".
        return value.mid(pos + 1, end < 0 ? -1 : end - pos - 1);
    }
    qsizetype end = pos;
    while (end < value.size() && value.at(end) != ';' && value.at(end) != ' ' &&
           value.at(end) != '\t' && value.at(end) != '\r')
        ++end;
    return value.mid(pos, end - pos);
}

class Scan
{
public:
    explicit Scan(const Limits &limits) : limits_(limits) {}

    std::optional<QString> line(std::string_view text)
    {
        // A leading blank or tab marks a folded continuation of the header above.
        const bool continued = !text.empty() && (text[0] == ' ' || text[0] == '\t');
        // Any unfolded line ends the header being gathered, so that header is counted before this
        // line is looked at.
        if (!continued)
            endContentType();
        if (continued && inContentType_) {
            // Folded lines of one header; a header longer than this says nothing more of use.
            if (contentType_.size() < 4096)
                contentType_.append(text.data(), qsizetype(std::min<size_t>(text.size(), 4096)));
        } else if (startsWithNoCase(text, "content-type")) {
            inContentType_ = true;
            contentType_ = QByteArray(text.data(), qsizetype(std::min<size_t>(text.size(), 4096)));
        } else if (text.size() > 2 && text[0] == '-' && text[1] == '-' && isBoundary(text)) {
            if (++parts_ > limits_.maxParts)
                return QStringLiteral("it is divided into more than %1 parts")
                    .arg(limits_.maxParts);
        }
        return tooManyContainers();
    }

    std::optional<QString> finish()
    {
        endContentType();
        return tooManyContainers();
    }

private:
    void endContentType()
    {
        if (!inContentType_)
            return;
        inContentType_ = false;
        const QByteArray lower = contentType_.toLower();
        if (lower.contains("multipart")) {
            ++containers_;
            const QByteArray boundary = boundaryOf(contentType_);
            // An empty boundary is not kept, so no delimiter line can match it.
            if (!boundary.isEmpty())
                boundaries_.insert(boundary);
        } else if (lower.contains("message/")) {
            ++containers_;
        }
        contentType_.clear();
    }

    // A delimiter line is the boundary, "--" after it on the last one, and blanks.
    bool isBoundary(std::string_view text) const
    {
        const std::string_view rest = trimmedRight(text.substr(2));
        const auto known = [this](std::string_view b) {
            return boundaries_.contains(QByteArray(b.data(), qsizetype(b.size())));
        };
        // Example: "--abc--" leaves rest "abc--", which matches through its closing form when
        // "abc" is known.
        return known(rest) || (rest.ends_with("--") && known(rest.substr(0, rest.size() - 2)));
    }

    std::optional<QString> tooManyContainers() const
    {
        if (containers_ <= limits_.maxContainers)
            return std::nullopt;
        return QStringLiteral("it holds more than %1 nested or enclosed parts")
            .arg(limits_.maxContainers);
    }

    const Limits &limits_;
    bool inContentType_ = false;
    QByteArray contentType_;
    int containers_ = 0;
    int parts_ = 0;
    // Boundaries of every multipart seen so far; none is ever removed.
    QSet<QByteArray> boundaries_;
};

} // namespace

std::optional<QString> refusal(std::string_view raw, const Limits &limits)
{
    Scan scan(limits);
    for (size_t pos = 0; pos < raw.size();) {
        size_t end = raw.find('\n', pos);
        // The last line may have no newline; a final newline ends the loop without producing an
        // empty line.
        if (end == std::string_view::npos)
            end = raw.size();
        if (auto reason = scan.line(raw.substr(pos, end - pos)))
            return QStringLiteral("This message was not opened: %1. You can delete it.")
                .arg(*reason);
        pos = end + 1;
    }
    if (auto reason = scan.finish())
        return QStringLiteral("This message was not opened: %1. You can delete it.").arg(*reason);
    return std::nullopt;
}

} // namespace MessageShape

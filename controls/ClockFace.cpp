#include "controls/ClockFace.h"

#include "app/LocaleFormat.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The panel's text begins with these blanks, as the clock always showed it.
const QString Lead = QStringLiteral("       ");

} // namespace

QString ClockFace::textFor(const QDateTime &moment, const QLocale &locale)
{
    return Lead + LocaleFormat::dateTime(moment, locale);
}

QString ClockFace::shapeOf(const QString &text)
{
    QString shape = text;
    for (QChar &c : shape) {
        if (c.isDigit())
            c = u'0';
    }
    return shape;
}

// Right-to-left text is shaped as a whole, where pieces would come out in the wrong order.
void ClockFace::paint(QPainter &painter, const QString &text, const QRectF &box, const QFont &font)
{
    painter.setFont(font);
    if (text.isRightToLeft()) {
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    QPointF at(box.left(), box.top() + (box.height() - QFontMetrics(font).height()) / 2.0);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start + 1;
        if (!text.at(start).isDigit()) {
            while (end < text.size() && !text.at(end).isDigit())
                ++end;
        }
        const Piece &next = piece(text.mid(start, end - start), font);
        painter.drawStaticText(at, next.glyphs);
        at.rx() += next.advance;
        start = end;
    }
}

const ClockFace::Piece &ClockFace::piece(const QString &text, const QFont &font)
{
    auto found = pieces_.find(text);
    if (found == pieces_.end()) {
        // A month's names and markers come and go; a run of them never fills memory.
        if (pieces_.size() > 64)
            pieces_.clear();
        Piece made{QStaticText(text), QFontMetricsF(font).horizontalAdvance(text)};
        made.glyphs.setTextFormat(Qt::PlainText);
        made.glyphs.prepare(QTransform(), font);
        found = pieces_.insert(text, made);
    }
    return *found;
}

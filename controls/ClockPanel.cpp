#include "controls/ClockPanel.h"

#include "app/LocaleFormat.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The panel's text begins with these blanks, as the clock always showed it.
const QString Lead = QStringLiteral("       ");

// The digit that takes the most room in the font: every digit of the sample becomes it.
QChar widestDigit(const QFontMetrics &metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    return widest;
}

} // namespace

TClockPanel::TClockPanel(QWidget *parent) : TSurfacePanel(parent)
{
    fitWidest();
}

QString TClockPanel::textFor(const QDateTime &moment) const
{
    return Lead + LocaleFormat::dateTime(moment);
}

void TClockPanel::showTime(const QDateTime &moment)
{
    const QString text = textFor(moment);
    fitText(text);
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateSurface();
}

void TClockPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        measuredShape_.clear();
        pieces_.clear();
        fitWidest();
    }
    TSurfacePanel::changeEvent(event);
}

// The clock is redrawn every second for as long as the program runs, so its text is not laid
// out again each time: the pieces of a clock are few, and each is laid out once. Right-to-left
// text is shaped as a whole, where pieces would come out in the wrong order.
void TClockPanel::paintPanel(QPainter &painter)
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, foregroundRole()));
    painter.setFont(font());
    if (text_.isRightToLeft()) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
        return;
    }
    QPointF at(0, (height() - fontMetrics().height()) / 2.0);
    qsizetype start = 0;
    while (start < text_.size()) {
        qsizetype end = start + 1;
        if (!text_.at(start).isDigit()) {
            while (end < text_.size() && !text_.at(end).isDigit())
                ++end;
        }
        const Piece &next = piece(text_.mid(start, end - start));
        painter.drawStaticText(at, next.glyphs);
        at.rx() += next.advance;
        start = end;
    }
}

const TClockPanel::Piece &TClockPanel::piece(const QString &text)
{
    auto found = pieces_.find(text);
    if (found == pieces_.end()) {
        // A month's names and markers come and go; a run of them never fills memory.
        if (pieces_.size() > 64)
            pieces_.clear();
        Piece made{QStaticText(text), QFontMetricsF(font()).horizontalAdvance(text)};
        made.glyphs.setTextFormat(Qt::PlainText);
        made.glyphs.prepare(QTransform(), font());
        found = pieces_.insert(text, made);
    }
    return *found;
}

void TClockPanel::fitWidest()
{
    // A late date, morning and afternoon (12-hour formats differ in the marker), with the
    // widest digit everywhere.
    const QFontMetrics metrics(font());
    const QChar digit = widestDigit(metrics);
    const QDate date(2000, 12, 28);
    int width = 0;
    for (const QTime &time : {QTime(10, 58, 58), QTime(22, 58, 58)}) {
        QString sample = textFor(QDateTime(date, time));
        for (QChar &c : sample) {
            if (c.isDigit())
                c = digit;
        }
        width = qMax(width, metrics.horizontalAdvance(sample));
    }
    setFixedSize(width + 4, metrics.height());
}

void TClockPanel::fitText(const QString &text)
{
    // Digits never outgrow the widest one the panel was sized for, so a tick that changed only
    // digits is not measured: shaping the text took a sixth of an idle program's time.
    QString shape = text;
    for (QChar &c : shape) {
        if (c.isDigit())
            c = u'0';
    }
    if (shape == measuredShape_)
        return;
    measuredShape_ = shape;
    // A month name or a locale's marker can still outgrow the sample; the panel then grows once.
    const int wanted = QFontMetrics(font()).horizontalAdvance(text) + 4;
    if (wanted > width())
        setFixedWidth(wanted);
}

#include "controls/StatusLine.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace {

// As a progress bar placed in a status bar after its text: at most this tall and wide, with
// the status bar's gap between items before it.
constexpr int BarHeight = 14;
constexpr int BarMaxWidth = 120;
constexpr int BarGap = 6;

} // namespace

TStatusLine::TStatusLine(QWidget *parent) : TSurfacePanel(parent)
{
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TStatusLine::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateSurface();
    if (!surface())
        update();
}

void TStatusLine::clear()
{
    setText(QString());
}

void TStatusLine::setProgress(int percent)
{
    const int shown = percent < 100 ? qMax(0, percent) : -1;
    if (shown == progress_)
        return;
    progress_ = shown;
    updateSurface();
    if (!surface())
        update();
}

void TStatusLine::hideProgress()
{
    setProgress(100);
}

// The width a progress bar takes in a status bar: its own preferred width, no more than the
// most the frame allows it.
int TStatusLine::progressWidth() const
{
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    const int chunk = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
    const QSize contents(qMax(9, chunk) * 7 + fontMetrics().horizontalAdvance(u'0') * 4,
                         fontMetrics().height() + 8);
    const int preferred =
        style()->sizeFromContents(QStyle::CT_ProgressBar, &option, contents, this).width();
    return qMin(preferred, BarMaxWidth);
}

QRect TStatusLine::progressRect() const
{
    if (!progressShown())
        return {};
    const int barWidth = progressWidth();
    const int barHeight = qMin(BarHeight, height());
    return QRect(width() - barWidth, (height() - barHeight) / 2, barWidth, barHeight);
}

QRect TStatusLine::textRect() const
{
    QRect room = contentsRect();
    if (progressShown())
        room.setRight(progressRect().left() - BarGap - 1);
    return room;
}

QSize TStatusLine::sizeHint() const
{
    return QSize(minimumWidth(), fontMetrics().height());
}

QSize TStatusLine::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void TStatusLine::paintPanel(QPainter &painter)
{
    painter.save();
    painter.setFont(font());
    const QRect room = textRect();
    painter.setClipRect(room);
    // As a label: the text's own direction sets where it begins, and its order.
    const bool rightToLeft = text_.isRightToLeft();
    const int flags = QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight,
                                              Qt::AlignLeft | Qt::AlignVCenter) |
                      (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    style()->drawItemText(&painter, room, flags, palette(), isEnabled(), text_, foregroundRole());
    painter.restore();
    if (!progressShown())
        return;
    QStyleOptionProgressBar bar;
    bar.initFrom(this);
    bar.state |= QStyle::State_Horizontal;
    bar.rect = progressRect();
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = progress_;
    bar.textVisible = false;
    // A style may draw a hair past the bar's edges, which a widget of its own would cut off.
    painter.setClipRect(bar.rect);
    style()->drawControl(QStyle::CE_ProgressBar, &bar, &painter, this);
}

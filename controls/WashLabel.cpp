/*
 * A label that paints wash_ over its whole rect before its content, takes its text colour from a
 * scheme colour, and can draw its text as one line cut off with an ellipsis to fit.
 */
#include "controls/WashLabel.h"

#include "controls/SchemeFollower.h"

#include <QPainter>

TWashLabel::TWashLabel(QWidget *parent) : QLabel(parent) {}

TWashLabel::TWashLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void TWashLabel::setWash(const TWash &wash)
{
    wash_ = wash;
    update();
}

void TWashLabel::setFontColor(TSchemeColor color)
{
    fontColor_ = color;
    applyFontColor();
    // A font colour taken from the desktop follows it.
    if (color.isSystem())
        TSchemeFollower::follow(this, [this] { applyFontColor(); });
}

void TWashLabel::applyFontColor()
{
    QPalette pal = palette();
    // Only the Active and Inactive groups change, so disabled text keeps its colour.
    pal.setColor(QPalette::Active, QPalette::WindowText, fontColor_.resolve());
    pal.setColor(QPalette::Inactive, QPalette::WindowText, fontColor_.resolve());
    setPalette(pal);
}

void TWashLabel::setElided(bool on)
{
    elided_ = on;
    QSizePolicy policy = sizePolicy();
    // An Ignored horizontal policy lets layouts make the label narrower than its text, and the
    // elided paint then shortens the text to fit.
    policy.setHorizontalPolicy(on ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setSizePolicy(policy);
    setMinimumWidth(0);
    update();
}

void TWashLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel::paintEvent opens its own on the same
        // widget.
        QPainter painter(this);
        wash_.paint(painter, rect());
        if (elided_) {
            const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
            // Line breaks become spaces, so "a\nb" is drawn as "a b".
            const QString line = QString(text()).replace(u'\n', u' ');
            painter.setPen(palette().color(foregroundRole()));
            painter.drawText(area, int(alignment() | Qt::TextSingleLine),
                             fontMetrics().elidedText(line, Qt::ElideRight, area.width()));
            return;
        }
    }
    QLabel::paintEvent(event);
}

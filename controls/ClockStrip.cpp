/*
 * Paints one minute of the clock into a single image: sixty bands stacked top to bottom, band N
 * showing second N of that minute. Each band is filled with the paper, and the face's text is
 * painted clipped to it, so a wide text cannot spill into a neighbour.
 */
#include "controls/ClockStrip.h"

#include "controls/ClockFace.h"

#include <QDateTime>
#include <QPainter>

namespace ClockStrip {

QImage render(qint64 minute, QSize pixels, qreal ratio, const Look &look, ClockFace &face,
              const std::function<void(const QString &)> &drawn)
{
    QImage strip(pixels.width(), pixels.height() * Seconds, QImage::Format_RGB32);
    if (strip.isNull())
        return strip;
    strip.setDevicePixelRatio(ratio);
    QPainter painter(&strip);
    painter.setPen(look.ink);
    // Bands are laid out in the device-independent units the painter uses once the ratio is set;
    // pixels 100x20 at ratio 2 give 50x10 bands.
    const QSizeF band = QSizeF(pixels) / ratio;
    QString last;
    for (int second = 0; second < Seconds; ++second) {
        const QRectF box(QPointF(0, band.height() * second), band);
        painter.fillRect(box, look.paper);
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(minute * 60 + second);
        const QString text = ClockFace::textFor(moment, look.locale);
        painter.save();
        painter.setClipRect(box);
        face.paint(painter, text, box, look.font);
        painter.restore();
        // The callback fires only when a text's shape differs from the previous second's, so a
        // minute whose texts all share one shape reports just its first.
        if (drawn && ClockFace::shapeOf(text) != last) {
            last = ClockFace::shapeOf(text);
            drawn(text);
        }
    }
    return strip;
}

} // namespace ClockStrip

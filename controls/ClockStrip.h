#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLocale>

#include <functional>

class ClockFace;

// A minute of the clock drawn ahead: the sixty pictures of its seconds stacked one under the
// other, so that showing a second is a copy of one band and no drawing.
namespace ClockStrip {

struct Look
{
    QFont font;
    QBrush paper;
    QColor ink;
    QLocale locale;
};

constexpr int Seconds = 60;

// The minute counted from the epoch, each band `pixels` large at the screen's scale `ratio`;
// `drawn` hears every text, so that the panel can grow for one it has not measured yet.
QImage render(qint64 minute, QSize pixels, qreal ratio, const Look &look, ClockFace &face,
              const std::function<void(const QString &)> &drawn = {});

} // namespace ClockStrip

#include "controls/ThemeIcon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <optional>

namespace {

// The largest picture a style ships.
constexpr int kLargest = 128;

// The style's own icon decodes every size it ships, up to 128 pixels, the moment it is made:
// a quarter of a megabyte for a tool bar, again for each browser window's. This engine makes
// the style's icon only when asked for a picture, keeps just the pictures asked for, and lets
// the full icon go.
class StandardIconEngine : public QIconEngine
{
public:
    explicit StandardIconEngine(QStyle::StandardPixmap picture) : picture_(picture) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = scaledPixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state, ratio);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size is in the screen's pixels, as QIcon asks: the picture is made at that size and
    // QIcon marks it with the screen's ratio.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        // Every paint of every button asks, so the key is a number, not formatted text.
        const quint64 key = (quint64(quint32(size.width())) << 32) |
                            (quint64(quint16(size.height())) << 16) | (quint64(mode) << 1) |
                            quint64(state);
        auto found = made_.constFind(key);
        if (found != made_.constEnd())
            return *found;
        QPixmap picture = singlePicture(size, mode);
        if (picture.isNull())
            picture = styleIcon().pixmap(size, 1.0, mode, state);
        made_.insert(key, picture);
        return picture;
    }

    // The style's pictures scale down to any size asked for, so layouts that only measure
    // need not decode anything.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return size.boundedTo(QSize(kLargest, kLargest));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return styleIcon().availableSizes(mode, state);
    }

    QIconEngine *clone() const override { return new StandardIconEngine(picture_); }
    QString key() const override { return QStringLiteral("QuillmereStandardIcon"); }

private:
    // Most pictures are asked for at the style's own small size, which the style reads from one
    // file, once; its icon would decode every size it ships, up to 128 pixels, to give the same.
    QPixmap singlePicture(const QSize &size, QIcon::Mode mode)
    {
        if (!small_)
            small_ = QApplication::style()->standardPixmap(picture_);
        if (small_->isNull() || small_->size() != size)
            return {};
        if (mode == QIcon::Normal)
            return *small_;
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, *small_, &option);
    }

    QIcon styleIcon() const { return QApplication::style()->standardIcon(picture_); }

    QStyle::StandardPixmap picture_;
    QHash<quint64, QPixmap> made_;
    std::optional<QPixmap> small_;
};

} // namespace

namespace ThemeIcon {

QIcon standard(int standardPixmap)
{
    // Made on the interface thread only, as every widget is.
    static QHash<int, QIcon> shared;
    auto found = shared.constFind(standardPixmap);
    if (found != shared.constEnd())
        return *found;
    const QIcon icon(new StandardIconEngine(static_cast<QStyle::StandardPixmap>(standardPixmap)));
    shared.insert(standardPixmap, icon);
    return icon;
}

QIcon themed(const QString &name, int standardPixmap)
{
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : standard(standardPixmap);
}

QIcon themed(const char *name, int standardPixmap)
{
    return themed(QString::fromLatin1(name), standardPixmap);
}

} // namespace ThemeIcon

#include "controls/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace ScreenFit {

QRect fitted(const QRect &inner, const QMargins &frame, const QRect &area)
{
    const QRect room = area.marginsRemoved(frame);
    if (room.isEmpty())
        return inner;
    QRect placed(inner.topLeft(), inner.size().boundedTo(room.size()));
    placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() + 1 - placed.height()));
    return placed;
}

namespace {

bool framed(const QWindow *window)
{
    return window && window->isVisible() && !(window->flags() & Qt::FramelessWindowHint) &&
           !window->frameMargins().isNull();
}

const QScreen *screenOf(const QWidget *window)
{
    if (const QWidget *parent = window->parentWidget())
        return parent->window()->screen();
    return window->screen();
}

} // namespace

QMargins frameMargins(const QWidget *window)
{
    if (framed(window->windowHandle()))
        return window->windowHandle()->frameMargins();
    for (const QWindow *other : QGuiApplication::topLevelWindows()) {
        if (framed(other))
            return other->frameMargins();
    }
    return QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
}

void fitOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen || window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QRect area = screen->availableGeometry();
    // A fractional scale rounds the screen's size in window units up: the last unit may lie
    // partly past the edge.
    const qreal ratio = screen->devicePixelRatio();
    if (ratio != std::floor(ratio))
        area.adjust(0, 0, -1, -1);
    const QRect inner = window->geometry();
    const QRect wanted = fitted(inner, frameMargins(window), area);
    if (wanted != inner)
        window->setGeometry(wanted);
}

namespace {

// Watches one window: a show fits it with the frame as far as it is known, and the first move
// or resize after the frame is known fits it again.
class Keeper : public QObject
{
public:
    Keeper(QWidget *window, Growth growth) : QObject(window), window_(window), growth_(growth)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            frameSeen_ = false;
            if (growth_ == Growth::ToContent)
                window_->resize(window_->size().expandedTo(window_->sizeHint()));
            // After the show is through: a dialog is placed over its parent only then, and
            // only when nothing has moved it before.
            fitLater();
            break;
        // The window manager frames a window before it is first painted; placed where it
        // asked, the window itself may never move.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
            if (!frameSeen_ && window_->isVisible() && framed(window_->windowHandle())) {
                frameSeen_ = true;
                fitLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fitLater()
    {
        QMetaObject::invokeMethod(
            this, [this] { fitOnScreen(window_); }, Qt::QueuedConnection);
    }

    QWidget *window_;
    Growth growth_;
    bool frameSeen_ = false;
};

} // namespace

void keepOnScreen(QWidget *window, Growth growth)
{
    new Keeper(window, growth);
}

} // namespace ScreenFit

/*
 * A panel widget paints through a separate native window, surface_, which is a child of the
 * frame's window and kept over the panel's place in it. Subclasses draw only in paintPanel, which
 * serves both the surface and the widget's own paint. placeSurface runs on the panel's show, hide,
 * move, resize and parent changes, and on those of every ancestor up to the frame through event
 * filters that watchAncestors reinstalls. The surface is made on first need and hidden while there
 * is no host or the panel is hidden.
 */
#include "controls/SurfacePanel.h"

#include <QEvent>
#include <QPainter>
#include <QRasterWindow>

namespace {

// The panel's own window: drawn and put on the screen by itself, it is never part of the
// frame's composition. Clicks go through it to the widgets under it.
class PanelSurface : public QRasterWindow
{
public:
    explicit PanelSurface(TSurfacePanel &panel) : panel_(panel)
    {
        // Input passes through the surface to the widgets beneath it.
        setFlag(Qt::WindowTransparentForInput);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Each paint starts from the panel's background, as the widget's own paint would.
        painter.fillRect(QRect(QPoint(), size()), panel_.palette().brush(panel_.backgroundRole()));
        panel_.paintPanel(painter);
    }

private:
    TSurfacePanel &panel_;
};

} // namespace

TSurfacePanel::TSurfacePanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

TSurfacePanel::~TSurfacePanel()
{
    // surface_ is a QPointer, so a surface already destroyed elsewhere is null here and nothing is
    // deleted twice.
    delete surface_;
}

QWindow *TSurfacePanel::surface() const
{
    return surface_;
}

void TSurfacePanel::updateSurface()
{
    // A surface made by an override that is not a QPaintDeviceWindow is not updated here.
    if (auto *drawn = qobject_cast<QPaintDeviceWindow *>(surface_.data()))
        drawn->update();
}

QWindow *TSurfacePanel::makeSurface()
{
    return new PanelSurface(*this);
}

void TSurfacePanel::remakeSurface()
{
    // After the delete surface_ is null, so placeSurface makes a new one through makeSurface.
    dropSurface();
    placeSurface();
}

void TSurfacePanel::dropSurface()
{
    delete surface_;
}

void TSurfacePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
        // These changes alter the drawing, and the surface does not receive the widget's repaint.
        updateSurface();
        break;
    default:
        break;
    }
}

bool TSurfacePanel::event(QEvent *event)
{
    // The base runs first, so visibility and geometry are current when the surface is placed.
    const bool done = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        placeSurface();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        placeSurface();
        break;
    default:
        break;
    }
    return done;
}

// The panel moves in its window when the status bar or anything around it does, without a
// move of its own; and the frame's window on the screen may be made again.
bool TSurfacePanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WinIdChange:
        placeSurface();
        break;
    case QEvent::ParentChange:
        watchAncestors();
        placeSurface();
        break;
    default:
        break;
    }
    // Events are only observed and are never swallowed.
    return QWidget::eventFilter(watched, event);
}

void TSurfacePanel::watchAncestors()
{
    for (const QPointer<QWidget> &ancestor : std::as_const(watched_)) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
    watched_.clear();
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watched_.append(ancestor);
        // The chain stops at the frame, whose native window hosts the surface.
        if (ancestor->isWindow())
            break;
    }
}

void TSurfacePanel::placeSurface()
{
    QWidget *frame = window();
    // A panel that is its own window has no host. windowHandle is null until the frame has a
    // native window.
    QWindow *host = frame != this ? frame->windowHandle() : nullptr;
    if (!host || !isVisible()) {
        if (surface_)
            surface_->hide();
        surfacePlaced();
        return;
    }
    if (!surface_) {
        surface_ = makeSurface();
        surface_->setParent(host);
    } else if (surface_->parent() != host) {
        surface_->setParent(host);
    }
    // The surface's parent is the frame's window, so the position is mapped into frame
    // coordinates.
    const QRect wanted(mapTo(frame, QPoint()), size());
    if (surface_->geometry() != wanted)
        surface_->setGeometry(wanted);
    surface_->show();
    surfacePlaced();
}

void TSurfacePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPanel(painter);
}

#include "controls/ClockPanel.h"

#include "controls/ClockProgramLink.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRasterWindow>

namespace {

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

// The clock's own window, drawn by Qt: put on the screen by itself, it is never part of the
// frame's composition. Clicks go through it to the status bar.
class ClockSurface : public QRasterWindow
{
public:
    explicit ClockSurface(TClockPanel &panel) : panel_(panel)
    {
        setFlag(Qt::WindowTransparentForInput);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), panel_.palette().brush(panel_.backgroundRole()));
        panel_.paintTime(painter);
    }

private:
    TClockPanel &panel_;
};

// The clock's own window where its process shows the seconds: Qt keeps no picture of it, so
// an uncovered window asks that process for one.
class TickedSurface : public QWindow
{
public:
    explicit TickedSurface(ClockProgramLink &link) : link_(link)
    {
        setFlag(Qt::WindowTransparentForInput);
    }

protected:
    void exposeEvent(QExposeEvent *) override
    {
        if (isExposed())
            link_.drawNow();
    }

private:
    ClockProgramLink &link_;
};

// A ticking panel's name is read when asked for, not set every second for nobody.
class ClockAccessible : public QAccessibleWidget
{
public:
    explicit ClockAccessible(TClockPanel *panel)
        : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<TClockPanel *>(widget())->text().trimmed();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *clockAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TClockPanel") && object && object->isWidgetType())
        return new ClockAccessible(static_cast<TClockPanel *>(object));
    return nullptr;
}

} // namespace

TClockPanel::TClockPanel(QWidget *parent) : QWidget(parent)
{
    static const bool named = [] {
        QAccessible::installFactory(clockAccessible);
        return true;
    }();
    Q_UNUSED(named);
    setAutoFillBackground(true);
    fitWidest();
}

TClockPanel::~TClockPanel()
{
    delete surface_;
    link_.reset();
}

bool TClockPanel::keepOwnTime()
{
    if (link_)
        return true;
    link_ = ClockProgramLink::start();
    if (!link_)
        return false;
    connect(link_.get(), &ClockProgramLink::drawnText, this, &TClockPanel::fitText);
    // The link is let go only once its own signal has returned.
    connect(link_.get(), &ClockProgramLink::stopped, this, &TClockPanel::stopOwnTime,
            Qt::QueuedConnection);
    tellLinkLook();
    // A surface drawn by Qt makes way for one the clock's process shows on.
    delete surface_;
    placeSurface();
    return true;
}

void TClockPanel::stopOwnTime()
{
    if (!link_)
        return;
    delete surface_;
    link_.reset();
    text_ = textFor(QDateTime::currentDateTime());
    placeSurface();
    emit needsTicks();
}

QString TClockPanel::textFor(const QDateTime &moment) const
{
    return ClockFace::textFor(moment, QLocale::system());
}

QString TClockPanel::text() const
{
    return link_ ? textFor(QDateTime::currentDateTime()) : text_;
}

void TClockPanel::showTime(const QDateTime &moment)
{
    const QString text = textFor(moment);
    fitText(text);
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    redrawSurface();
}

void TClockPanel::redrawSurface()
{
    if (auto *drawn = qobject_cast<QPaintDeviceWindow *>(surface_.data()))
        drawn->update();
}

void TClockPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        measuredShape_.clear();
        face_.forget();
        fitWidest();
    }
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
    case QEvent::EnabledChange:
        if (link_)
            tellLinkLook();
        else
            redrawSurface();
        break;
    default:
        break;
    }
}

void TClockPanel::tellLinkLook()
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    link_->setLook({font(), palette().brush(group, backgroundRole()),
                    palette().color(group, foregroundRole()), QLocale::system()});
}

bool TClockPanel::event(QEvent *event)
{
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
bool TClockPanel::eventFilter(QObject *watched, QEvent *event)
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
    return QWidget::eventFilter(watched, event);
}

void TClockPanel::watchAncestors()
{
    for (const QPointer<QWidget> &ancestor : std::as_const(watched_)) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
    watched_.clear();
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watched_.append(ancestor);
        if (ancestor->isWindow())
            break;
    }
}

void TClockPanel::placeSurface()
{
    QWidget *frame = window();
    QWindow *host = frame != this ? frame->windowHandle() : nullptr;
    if (!host || !isVisible()) {
        if (surface_)
            surface_->hide();
        aimLink();
        return;
    }
    if (!surface_) {
        if (link_)
            surface_ = new TickedSurface(*link_);
        else
            surface_ = new ClockSurface(*this);
        // Named for whoever looks at the screen's windows: a check, or a person with xwininfo.
        surface_->setTitle(QStringLiteral("Quillmere clock"));
        surface_->setParent(host);
    } else if (surface_->parent() != host) {
        surface_->setParent(host);
    }
    surface_->setGeometry(QRect(mapTo(frame, QPoint()), size()));
    surface_->show();
    aimLink();
}

// The clock's pictures are drawn in the window's own pixels, as many as the screen's scale
// makes of the panel.
void TClockPanel::aimLink()
{
    if (!link_)
        return;
    if (!surface_ || !surface_->isVisible() || surface_->geometry().isEmpty()) {
        link_->setWindow(0, {}, 1);
        return;
    }
    const qreal ratio = surface_->devicePixelRatio();
    const QSize pixels(qCeil(surface_->width() * ratio), qCeil(surface_->height() * ratio));
    link_->setWindow(quint32(surface_->winId()), pixels, ratio);
}

void TClockPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTime(painter);
}

void TClockPanel::paintTime(QPainter &painter)
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, foregroundRole()));
    face_.paint(painter, text(), rect(), font());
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
    const QString shape = ClockFace::shapeOf(text);
    if (shape == measuredShape_)
        return;
    measuredShape_ = shape;
    // A month name or a locale's marker can still outgrow the sample; the panel then grows once.
    const int wanted = QFontMetrics(font()).horizontalAdvance(text) + 4;
    if (wanted > width())
        setFixedWidth(wanted);
}

QWindow *TClockPanel::surface() const
{
    return surface_;
}

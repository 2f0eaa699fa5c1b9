#include "controls/ClockPanel.h"

#include "controls/ClockProgramLink.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QWindow>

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

// The clock's surface where its process shows the seconds: Qt keeps no picture of it, so an
// uncovered window asks that process for one.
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

TClockPanel::TClockPanel(QWidget *parent) : TSurfacePanel(parent)
{
    static const bool named = [] {
        QAccessible::installFactory(clockAccessible);
        return true;
    }();
    Q_UNUSED(named);
    fitWidest();
}

// The process's surface asks the link for its pictures: it goes first.
TClockPanel::~TClockPanel()
{
    dropSurface();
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
    remakeSurface();
    return true;
}

void TClockPanel::stopOwnTime()
{
    if (!link_)
        return;
    dropSurface();
    link_.reset();
    text_ = textFor(QDateTime::currentDateTime());
    remakeSurface();
    emit needsTicks();
}

QWindow *TClockPanel::makeSurface()
{
    QWindow *surface = link_ ? new TickedSurface(*link_) : TSurfacePanel::makeSurface();
    // Named for whoever looks at the screen's windows: a check, or a person with xwininfo.
    surface->setTitle(QStringLiteral("Quillmere clock"));
    return surface;
}

// The clock's pictures are drawn in the surface's own pixels, as many as the screen's scale
// makes of the panel.
void TClockPanel::surfacePlaced()
{
    if (!link_)
        return;
    const QWindow *shown = surface();
    if (!shown || !shown->isVisible() || shown->geometry().isEmpty()) {
        link_->setWindow(0, {}, 1);
        return;
    }
    const qreal ratio = shown->devicePixelRatio();
    const QSize pixels(qCeil(shown->width() * ratio), qCeil(shown->height() * ratio));
    link_->setWindow(quint32(shown->winId()), pixels, ratio);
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
    updateSurface();
}

void TClockPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        measuredShape_.clear();
        face_.forget();
        fitWidest();
    }
    TSurfacePanel::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
        if (link_)
            tellLinkLook();
        else if (event->type() == QEvent::LocaleChange)
            updateSurface();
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

void TClockPanel::paintPanel(QPainter &painter)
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

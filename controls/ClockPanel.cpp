#include "controls/ClockPanel.h"

#include "app/LocaleFormat.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRasterWindow>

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

// The clock's own window: drawn and put on the screen by itself, it is never part of the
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

} // namespace

TClockPanel::TClockPanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    fitWidest();
}

TClockPanel::~TClockPanel()
{
    delete surface_;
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
    if (surface_)
        surface_->update();
}

void TClockPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        measuredShape_.clear();
        pieces_.clear();
        fitWidest();
    }
    const bool looksChanged =
        event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange;
    if (looksChanged && surface_)
        surface_->update();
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
        return;
    }
    if (!surface_) {
        surface_ = new ClockSurface(*this);
        surface_->setParent(host);
    } else if (surface_->parent() != host) {
        surface_->setParent(host);
    }
    surface_->setGeometry(QRect(mapTo(frame, QPoint()), size()));
    surface_->show();
}

void TClockPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTime(painter);
}

// The clock is redrawn every second for as long as the program runs, so its text is not laid
// out again each time: the pieces of a clock are few, and each is laid out once. Right-to-left
// text is shaped as a whole, where pieces would come out in the wrong order.
void TClockPanel::paintTime(QPainter &painter)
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

QWindow *TClockPanel::surface() const
{
    return surface_;
}

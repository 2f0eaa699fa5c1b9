/*
 * Writes, on request from the environment, a JSON report of each shown titled top-level window's
 * visible controls. A report gives each control's place, what it shows, the sizes it asks for and
 * the room its own text and picture need. An application-wide event filter collects the windows
 * whose layout changed, and a zero-delay timer writes them all once the event loop is free.
 */
#include "controls/LayoutReport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

QJsonArray sizeArray(const QSize &size)
{
    // Sizes and rectangles become plain number arrays: [w, h] and [x, y, w, h].
    return {size.width(), size.height()};
}

QJsonArray rectArray(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

bool reported(const QWidget *widget)
{
    // Buttons, line edits and combo boxes are always reported; labels only when they have text,
    // since empty ones are layout spacers with nothing to cut.
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
        qobject_cast<const QComboBox *>(widget))
        return true;
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && !label->text().isEmpty();
}

// Inside a scrolled view a control may lie partly out of sight on purpose.
bool scrolled(const QWidget *widget)
{
    // Walks up to the window; a widget is scrolled when any ancestor is the viewport of a scroll
    // area.
    for (const QWidget *up = widget->parentWidget(); up && !up->isWindow();
         up = up->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(up->parentWidget());
        if (area && area->viewport() == up)
            return true;
    }
    return false;
}

QString textOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

// The room a control's own text and picture take, without the style's padding: a control
// smaller than this shows them cut, whatever it asks for beyond.
QSize contentNeeds(const QWidget *widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // Wrapped or rich text has no single width to check, so only one line's height is
        // required.
        if (label->wordWrap() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()))
            return {0, metrics.height()};
        const int margin = 2 * label->margin();
        const QMargins frame = label->contentsMargins();
        const QSize text = metrics.size(Qt::TextShowMnemonic, label->text());
        return text.grownBy(frame) + QSize(margin, margin);
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const QSize text =
            button->text().isEmpty() ? QSize() : metrics.size(Qt::TextShowMnemonic, button->text());
        const QSize icon = button->icon().isNull() ? QSize() : button->iconSize();
        const auto *tool = qobject_cast<const QToolButton *>(widget);
        // A picture above its caption needs the wider of the two and both heights, e.g. text 40x14
        // over icon 16x16 needs 40x30.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && text.isValid() &&
            icon.isValid())
            return {std::max(text.width(), icon.width()), text.height() + icon.height()};
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return icon.isValid() ? icon : QSize();
        // A missing text or icon is an invalid QSize of -1 each way; the max with 0 makes it take
        // no room.
        return {std::max(0, text.width()) + std::max(0, icon.width()),
                std::max({0, text.height(), icon.height()})};
    }
    // Any other control is required only to be one line tall.
    return {0, metrics.height()};
}

QJsonObject control(const QWidget *window, const QWidget *widget)
{
    // The control's rectangle in the window's own coordinates, so controls in different parents
    // can be compared.
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return {{QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
            {QStringLiteral("name"), widget->objectName()},
            {QStringLiteral("text"), textOf(widget)},
            {QStringLiteral("rect"), rectArray(inWindow)},
            {QStringLiteral("shown"), rectArray(widget->visibleRegion().boundingRect())},
            {QStringLiteral("hint"), sizeArray(widget->sizeHint())},
            {QStringLiteral("least"), sizeArray(widget->minimumSizeHint())},
            {QStringLiteral("needs"), sizeArray(contentNeeds(widget).expandedTo(QSize(0, 0)))},
            {QStringLiteral("scrolled"), scrolled(widget)}};
}

QJsonObject windowReport(const QWidget *window)
{
    QJsonArray controls;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // findChildren also finds widgets of dialogs parented to this window; those belong to
        // their own report.
        if (widget->isVisible() && widget->window() == window && reported(widget))
            controls.append(control(window, widget));
    }
    bool overflow = false;
    for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
        // The tool bar's extension button shows when its items do not fit; any such button showing
        // marks the window as overflowing.
        const auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
        overflow = overflow || (more && more->isVisible());
    }
    // The size in device pixels, e.g. 800x600 at ratio 1.5 is 1200x900.
    const qreal ratio = window->devicePixelRatioF();
    return {{QStringLiteral("title"), window->windowTitle()},
            {QStringLiteral("size"), sizeArray(window->size())},
            {QStringLiteral("device"), sizeArray(window->size() * ratio)},
            {QStringLiteral("overflow"), overflow},
            {QStringLiteral("controls"), controls}};
}

QString fileName(const QWidget *window)
{
    // Every non-alphanumeric character becomes an underscore: "Find & Replace" gives
    // "Find___Replace.json".
    QString name = window->windowTitle();
    for (QChar &c : name) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return name + QStringLiteral(".json");
}

class Reporter : public QObject
{
public:
    // Parented to the application so it lives as long as the program.
    explicit Reporter(const QString &folder) : QObject(qApp), folder_(folder)
    {
        QDir().mkpath(folder_);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &Reporter::writeAll);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        // The filter only watches and always returns false, so no event is ever consumed.
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::LayoutRequest)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isVisible()) {
            // QPointer entries read null if the window is deleted before the write.
            if (!pending_.contains(widget->window()))
                pending_.append(widget->window());
            // A zero-timeout single shot gathers every event of the current pass into one write
            // after control returns to the event loop.
            timer_.start(0);
        }
        return false;
    }

private:
    void writeAll()
    {
        // Emptying the list first lets layout events raised during writing queue for the next
        // round.
        const QList<QPointer<QWidget>> windows = std::exchange(pending_, {});
        for (const QPointer<QWidget> &window : windows) {
            // Untitled windows are skipped because the title names the file.
            if (!window || !window->isVisible() || window->windowTitle().isEmpty())
                continue;
            // QSaveFile replaces the old report only on commit; if opening fails, the previous
            // file stays.
            QSaveFile file(QDir(folder_).filePath(fileName(window)));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QJsonDocument(windowReport(window)).toJson());
                file.commit();
            }
        }
    }

    QString folder_;
    QTimer timer_;
    QList<QPointer<QWidget>> pending_;
};

} // namespace

namespace LayoutReport {

void installFromEnvironment()
{
    // An unset or empty variable installs nothing.
    const QString folder = qEnvironmentVariable("QUILLMERE_LAYOUT_REPORT");
    if (!folder.isEmpty())
        new Reporter(folder);
}

} // namespace LayoutReport

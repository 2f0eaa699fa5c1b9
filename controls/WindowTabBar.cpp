/*
 * Keeps a row of tabs in step with the subwindows of an MDI area, with each subwindow's tab at the
 * same index as its entry in windows_. Clicking a tab activates its window, and the area's
 * activation moves the current tab back; each side checks first, so the two signals do not chase
 * each other. Title changes re-cut the tab text and tooltip, and four buttons beside the tabs step
 * through the windows, list them or close one.
 */
#include "controls/WindowTabBar.h"

#include "controls/ThemeIcon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace {
// The hint doubles as the tooltip, and auto-raise keeps the button flat until it is hovered.
QToolButton *barButton(QWidget *parent, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(parent);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    return button;
}

// Tabs stay narrow enough for many windows; the tip holds the title, within reason. The
// cut comes first so a huge title never reaches the font measuring.
QString tabText(const QString &title, const QFontMetrics &metrics)
{
    // A 500-character title is first cut to 200 characters, then elided to whatever fits in 200
    // pixels of the tab font.
    constexpr int widest = 200;
    return metrics.elidedText(title.left(200), Qt::ElideRight, widest);
}

QString tabTip(const QString &title)
{
    // A 1500-character title becomes its first 999 characters plus an ellipsis, 1000 in all; a
    // title of up to 1000 characters passes unchanged.
    constexpr int limit = 1000;
    return title.size() > limit ? title.left(limit - 1) + QChar(0x2026) : title;
}
} // namespace

TWindowTabBar::TWindowTabBar(QMdiArea *area, QWidget *parent)
    : QWidget(parent), area_(area), tabs_(new QTabBar(this))
{
    setObjectName(QStringLiteral("WindowTabBar"));
    tabs_->setTabsClosable(true);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    // Captions are cut to a readable length beforehand; eliding again would leave "P..." tabs.
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setDocumentMode(true);
    tabs_->setDrawBase(false);

    auto *previous =
        barButton(this, QStringLiteral("Previous"), ThemeIcon::standard(QStyle::SP_ArrowLeft));
    auto *next =
        barButton(this, QStringLiteral("Next"), ThemeIcon::standard(QStyle::SP_ArrowRight));
    auto *list = barButton(this, QStringLiteral("TabList"),
                           ThemeIcon::standard(QStyle::SP_TitleBarUnshadeButton));
    auto *close = barButton(this, QStringLiteral("Close"),
                            ThemeIcon::standard(QStyle::SP_TitleBarCloseButton));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(list);
    layout->addWidget(close);
    setFixedHeight(30);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // The bounds check covers the moment of addTab. The comparison stops a loop with
        // followActivation, which sets the current tab whenever the area activates a window.
        if (index >= 0 && index < windows_.size() && area_->activeSubWindow() != windows_[index])
            area_->setActiveSubWindow(windows_[index]);
    });
    connect(tabs_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index >= 0 && index < windows_.size())
            windows_[index]->close();
    });
    connect(previous, &QToolButton::clicked, area_, &QMdiArea::activatePreviousSubWindow);
    connect(next, &QToolButton::clicked, area_, &QMdiArea::activateNextSubWindow);
    connect(list, &QToolButton::clicked, this, &TWindowTabBar::showTabList);
    connect(close, &QToolButton::clicked, this, [this] {
        if (QMdiSubWindow *window = area_->activeSubWindow())
            window->close();
    });
    connect(area_, &QMdiArea::subWindowActivated, this, &TWindowTabBar::followActivation);
}

void TWindowTabBar::addWindow(QMdiSubWindow *window)
{
    // The window is appended before addTab because the first tab added becomes current and emits
    // currentChanged, and that handler must already find the window at that index.
    windows_.append(window);
    const int index = tabs_->addTab(tabText(window->windowTitle(), tabs_->fontMetrics()));
    tabs_->setTabToolTip(index, tabTip(window->windowTitle()));
    // The index is looked up on every change, since removals shift the tabs after it.
    connect(window, &QWidget::windowTitleChanged, this, [this, window](const QString &title) {
        const int at = indexOf(window);
        if (at >= 0) {
            tabs_->setTabText(at, tabText(title, tabs_->fontMetrics()));
            tabs_->setTabToolTip(at, tabTip(title));
        }
    });
    connect(window, &QObject::destroyed, this, &TWindowTabBar::removeWindow);
    if (area_->activeSubWindow() == window)
        tabs_->setCurrentIndex(index);
}

int TWindowTabBar::indexOf(const QMdiSubWindow *window) const
{
    return static_cast<int>(windows_.indexOf(const_cast<QMdiSubWindow *>(window)));
}

void TWindowTabBar::removeWindow(QObject *window)
{
    // Called from destroyed(): only the pointer's value may be used here.
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        // The entry leaves windows_ before removeTab, so any currentChanged emitted while the tab
        // goes finds windows_ already matching the remaining tabs and never reaches the dying
        // window.
        if (static_cast<QObject *>(windows_[i]) == window) {
            windows_.removeAt(i);
            tabs_->removeTab(static_cast<int>(i));
            return;
        }
    }
}

void TWindowTabBar::followActivation(QMdiSubWindow *window)
{
    const int index = indexOf(window);
    // A null window, as when no subwindow is active, or a window without a tab gives -1 and leaves
    // the bar as it is.
    if (index >= 0 && tabs_->currentIndex() != index)
        tabs_->setCurrentIndex(index);
}

void TWindowTabBar::showTabList()
{
    QMenu menu(this);
    for (QMdiSubWindow *window : std::as_const(windows_)) {
        QAction *action = menu.addAction(tabTip(window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == area_->activeSubWindow());
        connect(action, &QAction::triggered, area_,
                [this, window] { area_->setActiveSubWindow(window); });
    }
    // exec() blocks until a choice is made; the menu opens below the bar, with its right edge at
    // the bar's right edge.
    menu.exec(mapToGlobal(rect().bottomRight() - QPoint(menu.sizeHint().width(), 0)));
}

#include "browse/FrameRegions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

} // namespace

TFrameRegions::TFrameRegions(QWidget *frame) : QObject(frame), frame_(frame)
{
    auto *forward = new QShortcut(QKeySequence(Qt::Key_F6), frame);
    connect(forward, &QShortcut::activated, this, &TFrameRegions::next);
    auto *back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), frame);
    connect(back, &QShortcut::activated, this, &TFrameRegions::previous);
}

QWidget *TFrameRegions::entry(QWidget *area)
{
    if (!area || !area->isVisible())
        return nullptr;
    // A web view hands its focus to the page's own widget.
    if (QWidget *proxy = area->focusProxy(); proxy && takesTab(proxy))
        return proxy;
    if (takesTab(area))
        return area;
    // A side panel page is its list or tree; its small buttons come after it by Tab.
    const QList<QAbstractItemView *> views = area->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        if (takesTab(view))
            return view;
    }
    // The focus chain is the Tab order: its first stop inside the area.
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (area->isAncestorOf(w) && takesTab(w))
            return w;
    }
    return nullptr;
}

int TFrameRegions::current() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return -1;
    // Regions may nest (the address box stands on the tool bar): the first that holds it wins.
    for (int i = 0; i < regions_.size(); ++i) {
        const QWidget *area = regions_[i]();
        if (area && (area == focus || area->isAncestorOf(focus)))
            return i;
    }
    return -1;
}

void TFrameRegions::move(int step)
{
    const int count = int(regions_.size());
    if (count == 0)
        return;
    int at = current();
    if (at < 0)
        at = step > 0 ? -1 : 0;
    for (int tried = 0; tried < count; ++tried) {
        at = (at + step + count) % count;
        if (QWidget *target = entry(regions_[at]())) {
            target->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

#include "controls/FlowStrip.h"

#include <QFrame>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(2, 2, 2, 2);
    setSpacing(2);
}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

int TFlowLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    return items_.value(index);
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // One control to a row at worst.
    QSize size;
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize TFlowLayout::sizeHint() const
{
    // Everything in one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + spacing();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(std::max(0, width - spacing()), height).grownBy(margins);
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Rows are filled left to right; each control sits centred in its row's height. Returns the
// height all rows need.
int TFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QList<QLayoutItem *>> rows(1);
    int x = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const int width = item->sizeHint().width();
        if (x > 0 && x + width > area.width()) {
            rows.emplaceBack();
            x = 0;
        }
        rows.last().append(item);
        x += width + spacing();
    }
    int y = area.top();
    for (const QList<QLayoutItem *> &row : std::as_const(rows)) {
        int rowHeight = 0;
        for (const QLayoutItem *item : row)
            rowHeight = std::max(rowHeight, item->sizeHint().height());
        int left = area.left();
        for (QLayoutItem *item : row) {
            const QSize size = item->sizeHint();
            if (apply)
                item->setGeometry(QRect(QPoint(left, y + (rowHeight - size.height()) / 2), size));
            left += size.width() + spacing();
        }
        y += rowHeight + spacing();
    }
    const QMargins margins = contentsMargins();
    return y - spacing() - area.top() + margins.top() + margins.bottom();
}

TFlowStrip::TFlowStrip(QWidget *parent) : QWidget(parent), layout_(new TFlowLayout(this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TFlowStrip::addWidget(QWidget *widget)
{
    layout_->addWidget(widget);
    // A control made elsewhere and moved in stands in the focus chain where its first parent
    // put it: Tab follows the strip's order instead.
    if (!(widget->focusPolicy() & Qt::TabFocus))
        return;
    if (lastFocusable_)
        QWidget::setTabOrder(lastFocusable_, widget);
    lastFocusable_ = widget;
}

void TFlowStrip::addSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, this));
    layout_->addWidget(line);
}

QSize TFlowStrip::sizeHint() const
{
    // A tool bar that is offered a width wider than this hint gives the rest to an expanding
    // widget; the height follows the rows at the width the strip now has.
    const int width = layout_->minimumSize().width();
    const int height = width > 0 && this->width() > 0 ? layout_->heightForWidth(this->width())
                                                      : layout_->sizeHint().height();
    return QSize(width, height);
}

QSize TFlowStrip::minimumSizeHint() const
{
    return sizeHint();
}

void TFlowStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int needed = layout_->heightForWidth(event->size().width());
    if (needed != laidOutHeight_) {
        laidOutHeight_ = needed;
        updateGeometry();
    }
}

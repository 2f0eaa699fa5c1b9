#include "controls/ContentScrollArea.h"

#include <QBoxLayout>
#include <QScrollBar>
#include <algorithm>

TContentScrollArea::TContentScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The controls inside take the focus, and the area scrolls to them; it is no stop itself.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TContentScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

TContentScrollArea *TContentScrollArea::wrap(QWidget *panel)
{
    auto *box = qobject_cast<QBoxLayout *>(panel->parentWidget()->layout());
    Q_ASSERT(box);
    const int at = box->indexOf(panel);
    auto *area = new TContentScrollArea(panel->parentWidget());
    area->setObjectName(panel->objectName() + QStringLiteral("Scroller"));
    box->insertWidget(at, area, 1);
    area->setContent(panel);
    return area;
}

QSize TContentScrollArea::sizeHint() const
{
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const QMargins frame(frameWidth(), frameWidth(), frameWidth(), frameWidth());
    // A panel that places its children by hand has no hint, only its minimum size.
    const QSize whole = content->sizeHint()
                            .expandedTo(content->minimumSizeHint())
                            .expandedTo(content->minimumSize());
    // Wrapped text is as tall as the width it is given makes it.
    const int height = content->hasHeightForWidth()
                           ? std::max(whole.height(), content->heightForWidth(whole.width()))
                           : whole.height();
    return QSize(whole.width(), height).grownBy(frame);
}

// Enough to show a scroll bar each way and a little of the content: the rest scrolls.
QSize TContentScrollArea::minimumSizeHint() const
{
    const int bar = verticalScrollBar()->sizeHint().width();
    return QSize(4 * bar, 4 * bar);
}

#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

// Lays its widgets out in a row and starts a new row when the next one would not fit whole,
// so no control is ever cut to a sliver by a narrow window, bold type or a large scale.
class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_;
};

// The strip a tool bar holds: its height is what its rows need at its present width. A tool
// bar asks only for a size hint, so the hint follows the width the strip was last given.
class TFlowStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TFlowStrip(QWidget *parent = nullptr);

    TFlowLayout *flowLayout() const { return layout_; }
    // A thin upright line between groups of controls.
    void addSeparator();
    void addWidget(QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TFlowLayout *layout_;
    int laidOutHeight_ = -1;
    QWidget *lastFocusable_ = nullptr;
};

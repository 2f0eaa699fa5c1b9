#pragma once

#include "controls/Wash.h"

#include <QLabel>

// A caption on a two-colour wash, in a font colour of the scheme.
class TWashLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TWashLabel(QWidget *parent = nullptr);
    explicit TWashLabel(const QString &text, QWidget *parent = nullptr);

    void setWash(const TWash &wash);
    void setFontColor(TSchemeColor color);
    TWash wash() const { return wash_; }
    TSchemeColor fontColor() const { return fontColor_; }
    // Text wider than the label is drawn cut with an ellipsis on one line; text() stays whole.
    // With it on, the label asks for no width of its own, so a long text never widens a window.
    void setElided(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyFontColor();

    TWash wash_{TSchemeColor::system(TSchemeColor::ButtonFace),
                TSchemeColor::system(TSchemeColor::ButtonFace), false};
    TSchemeColor fontColor_ = TSchemeColor::system(TSchemeColor::WindowText);
    bool elided_ = false;
};

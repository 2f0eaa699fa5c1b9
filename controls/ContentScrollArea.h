#pragma once

#include <QScrollArea>

// A scroll area that asks for the whole of its content, so a dialog opens with everything in
// sight where the screen has room, and scrolls only where it has not (a doubled scale, large
// type, a small screen).
class TContentScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit TContentScrollArea(QWidget *parent = nullptr);

    // Moves content, which keeps its own background, into the area in place of the viewport's.
    void setContent(QWidget *content);
    // Puts a scroll area in panel's place in its parent's box layout, with the panel in it.
    static TContentScrollArea *wrap(QWidget *panel);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

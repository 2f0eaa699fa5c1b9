#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QWidget;

// The frame's regions in the order F6 visits them and Shift+F6 goes back, as desktop browsers
// do. A region is asked for its widget when its turn comes, so a bar that is hidden or a window
// area without windows is passed over.
class TFrameRegions : public QObject
{
    Q_OBJECT
public:
    using Region = std::function<QWidget *()>;

    explicit TFrameRegions(QWidget *frame);

    void add(Region region) { regions_.append(std::move(region)); }
    void next() { move(1); }
    void previous() { move(-1); }
    // The region that holds the keyboard focus, or -1.
    int current() const;

    // The widget of area that takes the focus: its list or tree, else its first Tab stop.
    static QWidget *entry(QWidget *area);

private:
    void move(int step);

    QWidget *frame_;
    QList<Region> regions_;
};

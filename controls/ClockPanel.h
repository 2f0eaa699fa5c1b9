#pragma once

#include "controls/ClockFace.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>

class ClockProgramLink;
class QPainter;
class QWindow;

// The status bar's clock. It keeps one size for every time it can show, and its ticks are
// drawn on a window of its own laid over the panel, a child of the frame's window on the
// screen: a window that holds web views is composed whole with OpenGL whenever any widget in it
// repaints, which without a graphics processor costs far more than the clock's text, once a
// second. Qt's native child widgets and window containers are no way there: inside a window
// composed with OpenGL the first are drawn black and the second crash when the frame is laid
// out again.
//
// On an X screen the panel keeps its own time: a small process shows each second on that window
// from pictures drawn a minute ahead (ClockProgramLink), and this process is woken for the clock
// once a minute. Elsewhere, or where the X server's pictures are not ours, whoever owns the
// panel ticks it with showTime.
class TClockPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TClockPanel(QWidget *parent = nullptr);
    ~TClockPanel() override;

    // True once the panel ticks by itself; false where its owner has to call showTime.
    bool keepOwnTime();
    void showTime(const QDateTime &moment);
    QString text() const;

    // Where the ticks are drawn while the panel shows on a screen; the panel's own paint shows
    // the same, for grabs and prints.
    QWindow *surface() const;
    void paintTime(QPainter &painter);

signals:
    // The panel's own ticks stopped (the clock's process ended, or the X server would not take
    // its pictures): showTime is needed now.
    void needsTicks();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString textFor(const QDateTime &moment) const;
    void fitWidest();
    void fitText(const QString &text);
    void watchAncestors();
    void placeSurface();
    void aimLink();
    void tellLinkLook();
    void stopOwnTime();
    void redrawSurface();

    QString text_;
    QPointer<QWindow> surface_;
    QList<QPointer<QWidget>> watched_;
    std::unique_ptr<ClockProgramLink> link_;
    ClockFace face_;

    // The last text measured, every digit as 0: only a new month name or marker needs it again.
    QString measuredShape_;
};

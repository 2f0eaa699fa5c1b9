#pragma once

#include "controls/ClockFace.h"
#include "controls/SurfacePanel.h"

#include <QDateTime>

#include <memory>

class ClockProgramLink;

// The status bar's clock. It keeps one size for every time it can show, and its ticks are drawn
// on its own surface (TSurfacePanel), never by the frame.
//
// On an X screen the panel keeps its own time: a small process shows each second on that surface
// from pictures drawn a minute ahead (ClockProgramLink), and this process is woken for the clock
// once a minute. Elsewhere, or where the X server's pictures are not ours, whoever owns the
// panel ticks it with showTime.
class TClockPanel : public TSurfacePanel
{
    Q_OBJECT
public:
    explicit TClockPanel(QWidget *parent = nullptr);
    ~TClockPanel() override;

    // True once the panel ticks by itself; false where its owner has to call showTime.
    bool keepOwnTime();
    void showTime(const QDateTime &moment);
    QString text() const;

    void paintPanel(QPainter &painter) override;

signals:
    // The panel's own ticks stopped (the clock's process ended, or the X server would not take
    // its pictures): showTime is needed now.
    void needsTicks();

protected:
    void changeEvent(QEvent *event) override;
    QWindow *makeSurface() override;
    void surfacePlaced() override;

private:
    QString textFor(const QDateTime &moment) const;
    void fitWidest();
    void fitText(const QString &text);
    void tellLinkLook();
    void stopOwnTime();

    QString text_;
    std::unique_ptr<ClockProgramLink> link_;
    ClockFace face_;

    // The last text measured, every digit as 0: only a new month name or marker needs it again.
    QString measuredShape_;
};

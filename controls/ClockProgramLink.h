#pragma once

#include "controls/ClockFace.h"
#include "controls/ClockStrip.h"

#include <QHash>
#include <QObject>
#include <QSize>

#include <memory>

class QProcess;
struct xcb_connection_t;

// The program's side of quillmere-clock, the small process that shows the clock on an X screen:
// it draws each minute's pictures onto the X server when that process asks for them, so that
// this process wakes once a minute for the clock instead of every second.
class ClockProgramLink : public QObject
{
    Q_OBJECT
public:
    // Null unless the screen is an X server that takes our pictures as they are and the clock's
    // program is there to start.
    static std::unique_ptr<ClockProgramLink> start();
    ~ClockProgramLink() override;

    void setLook(const ClockStrip::Look &look);
    // 0: nothing to draw on.
    void setWindow(quint32 window, QSize pixels, qreal ratio);
    // The window was uncovered: its picture is gone until drawn again.
    void drawNow();

signals:
    // A text of a new shape was drawn; the panel may have to grow for it.
    void drawnText(const QString &text);
    // The clock's program ended or the window cannot take our pictures: nothing shows the
    // seconds any more.
    void stopped();

private:
    ClockProgramLink(xcb_connection_t *connection, QProcess *process);
    void readRequests();
    void sendMinute(qint64 minute);
    void forgetMinutes();
    bool windowTakesOurPictures(quint32 window);
    void send(const QByteArray &line);
    void stop();

    xcb_connection_t *connection_;
    QProcess *process_;
    ClockFace face_;
    ClockStrip::Look look_;
    quint32 window_ = 0;
    quint8 depth_ = 0;
    QSize pixels_;
    qreal ratio_ = 1;
    // The pictures on the X server, by minute; a few minutes at most.
    QHash<qint64, quint32> pixmaps_;
    QByteArray requests_;
    bool stopped_ = false;
};

#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;
class QPaintDeviceWindow;
class QWindow;

// A panel whose changes are drawn on a window of its own laid over it, a child of the frame's
// window on the screen: a window that holds web views is composed whole with OpenGL whenever any
// widget in it repaints, which without a graphics processor costs far more than a line of text,
// and each such composition copies the frame's whole picture. Qt's native child widgets and
// window containers are no way there: inside a window composed with OpenGL the first are drawn
// black and the second crash when the frame is laid out again.
class TSurfacePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TSurfacePanel(QWidget *parent = nullptr);
    ~TSurfacePanel() override;

    // Where the panel is drawn while it shows on a screen; the panel's own paint shows the
    // same, for grabs and prints.
    QWindow *surface() const;

    // Draws what the panel shows, over its background.
    virtual void paintPanel(QPainter &painter) = 0;

protected:
    // Draws the panel again on its surface; the frame's own picture stays as it is.
    void updateSurface();
    // The window laid over the panel: by default one Qt draws with paintPanel. A panel whose
    // surface is drawn by other means makes its own.
    virtual QWindow *makeSurface();
    // The surface was placed, shown or hidden.
    virtual void surfacePlaced() {}
    // Puts a newly made surface in place of the present one.
    void remakeSurface();
    void dropSurface();

    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();
    void placeSurface();

    QPointer<QWindow> surface_;
    QList<QPointer<QWidget>> watched_;
};

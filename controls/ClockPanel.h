#pragma once

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

class QPainter;
class QPaintDeviceWindow;
class QWindow;

// The status bar's clock. It keeps one size for every time it can show, and its ticks are
// drawn on a window of its own laid over the panel, a child of the frame's window on the
// screen: a window that holds web views is composed whole with OpenGL whenever any widget in it
// repaints, which without a graphics processor costs far more than the clock's text, once a
// second. Qt's native child widgets and window containers are no way there: inside a window
// composed with OpenGL the first are drawn black and the second crash when the frame is laid
// out again.
class TClockPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TClockPanel(QWidget *parent = nullptr);
    ~TClockPanel() override;

    void showTime(const QDateTime &moment);
    QString text() const { return text_; }

    // Where the ticks are drawn while the panel shows on a screen; the panel's own paint shows
    // the same, for grabs and prints.
    QWindow *surface() const;
    void paintTime(QPainter &painter);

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
    struct Piece
    {
        QStaticText glyphs;
        // With the blanks at its ends, which the glyphs' size leaves out.
        qreal advance = 0;
    };
    const Piece &piece(const QString &text);

    QString text_;
    QPointer<QPaintDeviceWindow> surface_;
    QList<QPointer<QWidget>> watched_;

    // The text laid out once per piece: each digit alone, the rest in runs between them.
    QHash<QString, Piece> pieces_;

    // The last text measured, every digit as 0: only a new month name or marker needs it again.
    QString measuredShape_;
};

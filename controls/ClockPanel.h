#pragma once

#include <QDateTime>
#include <QHash>
#include <QLabel>
#include <QStaticText>

// The status bar's clock. It keeps one size for every time it can show and paints its own
// background, so a tick repaints this panel alone: a label that changes width makes the
// status bar lay out and repaint everything in it, and the window behind it, once a second.
class TClockPanel : public QLabel
{
    Q_OBJECT
public:
    explicit TClockPanel(QWidget *parent = nullptr);

    void showTime(const QDateTime &moment);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString textFor(const QDateTime &moment) const;
    void fitWidest();
    void fitText(const QString &text);
    struct Piece
    {
        QStaticText glyphs;
        // With the blanks at its ends, which the glyphs' size leaves out.
        qreal advance = 0;
    };
    const Piece &piece(const QString &text);

    // The text laid out once per piece: each digit alone, the rest in runs between them.
    QHash<QString, Piece> pieces_;

    // The last text measured, every digit as 0: only a new month name or marker needs it again.
    QString measuredShape_;
};

#pragma once

#include "controls/SurfacePanel.h"

#include <QDateTime>
#include <QHash>
#include <QStaticText>

// The status bar's clock. It keeps one size for every time it can show, and its ticks, once a
// second, are drawn on its own surface (TSurfacePanel), never by the frame.
class TClockPanel : public TSurfacePanel
{
    Q_OBJECT
public:
    explicit TClockPanel(QWidget *parent = nullptr);

    void showTime(const QDateTime &moment);
    QString text() const { return text_; }

    void paintPanel(QPainter &painter) override;

protected:
    void changeEvent(QEvent *event) override;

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

    QString text_;

    // The text laid out once per piece: each digit alone, the rest in runs between them.
    QHash<QString, Piece> pieces_;

    // The last text measured, every digit as 0: only a new month name or marker needs it again.
    QString measuredShape_;
};

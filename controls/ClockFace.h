#pragma once

#include <QHash>
#include <QStaticText>
#include <QString>

class QDateTime;
class QFont;
class QLocale;
class QPainter;
class QRectF;

// What the clock shows and how its text is drawn, for whichever thread draws it. The text is
// drawn every second for as long as the program runs, so it is not laid out again each time:
// the pieces of a clock are few, and each is laid out once. One face belongs to one thread.
class ClockFace
{
public:
    static QString textFor(const QDateTime &moment, const QLocale &locale);
    // The text with every digit as 0: ticks that keep it need no new measure.
    static QString shapeOf(const QString &text);

    void paint(QPainter &painter, const QString &text, const QRectF &box, const QFont &font);
    // Laid-out pieces belong to one font.
    void forget() { pieces_.clear(); }

private:
    struct Piece
    {
        QStaticText glyphs;
        // With the blanks at its ends, which the glyphs' size leaves out.
        qreal advance = 0;
    };
    const Piece &piece(const QString &text, const QFont &font);

    // Each digit alone, the rest in runs between them.
    QHash<QString, Piece> pieces_;
};

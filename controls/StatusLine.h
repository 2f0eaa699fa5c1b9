#pragma once

#include "controls/SurfacePanel.h"

#include <QString>

// The status bar's text with the page's loading progress at its end, drawn on its own surface
// (TSurfacePanel): a page's load moves the bar many times and a pointer over links changes the
// text as often, and none of it composes the frame again. The panel keeps its size whatever it
// shows, so neither lays out the status bar again either.
class TStatusLine : public TSurfacePanel
{
    Q_OBJECT
public:
    explicit TStatusLine(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    void clear();

    // A load under way shows its bar; at 100 percent, or when told to hide it, the text has the
    // whole line again.
    void setProgress(int percent);
    void hideProgress();
    bool progressShown() const { return progress_ >= 0; }
    int progress() const { return progress_; }

    // The text's room and the bar's, in the panel.
    QRect textRect() const;
    QRect progressRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void paintPanel(QPainter &painter) override;

private:
    int progressWidth() const;

    QString text_;
    int progress_ = -1;
};

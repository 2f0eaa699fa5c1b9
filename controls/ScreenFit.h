#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Keeps top-level windows, their window manager's frame included, on the screen: a window that
// asks for more than the screen has opens at what the screen can give, and its scroll areas
// and layouts share out the rest.
namespace ScreenFit {

// The inner rectangle moved, and shrunk where it must be, so that it and its frame lie in area.
QRect fitted(const QRect &inner, const QMargins &frame, const QRect &area);

// The frame around a top-level window: its own once the window manager has told it, else that
// of another framed window of the program, else a title bar's height as the style draws one.
QMargins frameMargins(const QWidget *window);

// Fits a top-level window onto the available area of its screen, now.
void fitOnScreen(QWidget *window);

enum class Growth { Keep, ToContent };

// Fits the window each time it is shown, and once more when the window manager has framed it,
// since the frame's true size is known only then. Later moves are the user's own. With
// ToContent a window smaller than its content asks for (a dialog's texts in bold or large type)
// first grows to it.
void keepOnScreen(QWidget *window, Growth growth = Growth::Keep);

} // namespace ScreenFit

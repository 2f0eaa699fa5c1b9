#pragma once

#include <QIcon>
#include <QString>

// Tool-button and tab pictures named by role: the desktop's icon theme, with Qt's standard
// pixmaps where the theme has none. Numbered pictures of the image lists are in PictureTable.
namespace ThemeIcon {

QIcon themed(const QString &name, int standardPixmap);
QIcon themed(const char *name, int standardPixmap);

// The style's standard picture, made only at the sizes it is drawn at and shared by every
// window that shows it.
QIcon standard(int standardPixmap);

} // namespace ThemeIcon

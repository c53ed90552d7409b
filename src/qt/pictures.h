#pragma once
// The program's own pictures, drawn in code: the logo of the main window and the picture of the
// peripheral on the splash window.

#include <QPixmap>
#include <QSize>

namespace vlt::qt {

QPixmap logo_picture(QSize size);
QPixmap product_picture(QSize size);
// The program's icon, square; the same drawing as the installed resources/*.svg.
QPixmap icon_picture(int size);

}  // namespace vlt::qt

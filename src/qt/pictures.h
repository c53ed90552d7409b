#pragma once
// The program's own pictures, drawn in code: the logo of the main window and the picture of the
// peripheral on the splash window.

#include <QPixmap>
#include <QSize>

namespace vlt::qt {

// Each at the size it shows and the screen's pixel ratio, so that it is shown unscaled: the copy
// shipped with the program when it was made at that size and ratio, else drawn. After a change
// to a drawing, `vlt_screenshots --pictures src/qt/resources` makes the copies again.
QPixmap logo_picture(QSize size, qreal device_pixel_ratio);
QPixmap product_picture(QSize size, qreal device_pixel_ratio);
// The drawings themselves, at any size and ratio.
QPixmap draw_logo(QSize size, qreal device_pixel_ratio);
QPixmap draw_product(QSize size, qreal device_pixel_ratio);
// The program's icon, square; the same drawing as the installed resources/*.svg.
QPixmap icon_picture(int size);

}  // namespace vlt::qt

#pragma once

#include <QPixmap>

// An image of the viewer's own by its name ("layer.tif"); a null pixmap when there is none of that name.
QPixmap viewerImage(const QString &name);

#pragma once

#include <QIcon>
#include <QPixmap>

// An image of the viewer's own by its name ("layer.tif"); a null pixmap when there is none of that name.
QPixmap viewerImage(const QString &name);
// The same image as an icon, with its double-size version ("layer@2x.tif") where there is one, so that it draws
// sharp on high-density screens.
QIcon viewerIcon(const QString &name);

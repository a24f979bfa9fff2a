#include "app/outline/ViewerImages.h"

#include <QHash>

// The images are in a resource file of a static library, which registers itself only when asked to; the macro
// declares its function where it stands, so this stays outside any namespace.
static void initImages() {
    Q_INIT_RESOURCE(images);
}

static void registerImages() {
    static const bool registered = (initImages(), true);
    (void)registered;
}

QPixmap viewerImage(const QString &name) {
    registerImages();
    static QHash<QString, QPixmap> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end())
        found = loaded.insert(name, QPixmap(QStringLiteral(":/images/") + name));
    return *found;
}

QIcon viewerIcon(const QString &name) {
    registerImages();
    // A file icon looks for the "@2x" file next to the named one by itself.
    return QIcon(QStringLiteral(":/images/") + name);
}

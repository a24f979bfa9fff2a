#include "app/outline/ViewerImages.h"

#include <QHash>

// The images are in a resource file of a static library, which registers itself only when asked to; the macro
// declares its function where it stands, so this stays outside any namespace.
static void initImages() {
    Q_INIT_RESOURCE(images);
}

QPixmap viewerImage(const QString &name) {
    static const bool registered = (initImages(), true);
    (void)registered;
    static QHash<QString, QPixmap> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end())
        found = loaded.insert(name, QPixmap(QStringLiteral(":/images/") + name));
    return *found;
}

#include "app/document/VRNWindowController.h"

#include "app/document/VRNDocument.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNProgressPanelController.h"

#include <QCloseEvent>
#include <QSettings>

namespace {
const QString geometryKey = QStringLiteral("DocumentWindow/geometry");
} // namespace

VRNWindowController::VRNWindowController(VRNDocument *document) : _document(document) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    VRNAppDelegate::installMenus(this);
    if (!restoreGeometry(QSettings().value(geometryKey).toByteArray()))
        resize(800, 600);
}

void VRNWindowController::windowDidLoad() {
    _movie = _document->mainMovie();
    VRNProgressPanelController::sharedProgressController().setStatus(QString(), 100);
    // The mapping window is modal: let the movie's own window be there behind it.
    if (!isVisible())
        show();
    VRNAppDelegate::showFontMapping(this);
}

void VRNWindowController::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    VRNAppDelegate::documentWindowShown(this);
}

void VRNWindowController::closeEvent(QCloseEvent *event) {
    if (!_document->canClose()) {
        event->ignore();
        return;
    }
    QSettings().setValue(geometryKey, saveGeometry());
    event->accept();
    _document->close();
}

void VRNWindowController::dragEnterEvent(QDragEnterEvent *event) {
    VRNAppDelegate::acceptDrag(event);
}

void VRNWindowController::dropEvent(QDropEvent *event) {
    VRNAppDelegate::openDropped(event);
}

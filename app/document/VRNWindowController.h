#pragma once

#include <QMainWindow>

class SWFMovie;
class VRNDocument;

// The window of one document. For now it carries the title and the menus; the stage, timeline and outline come
// into it later.
class VRNWindowController : public QMainWindow {
    Q_OBJECT
public:
    explicit VRNWindowController(VRNDocument *document);

    [[nodiscard]] VRNDocument *document() const { return _document; }
    // The movie the window was built from.
    [[nodiscard]] SWFMovie *movie() const { return _movie; }
    // Builds the window from the document's current movie; sent after every load.
    void windowDidLoad();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    VRNDocument *_document;
    SWFMovie *_movie = nullptr;
};

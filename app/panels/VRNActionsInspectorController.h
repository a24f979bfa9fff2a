#pragma once

#include "model/timeline/SWFTimeline.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ActionRowsModel;
class ActionScript;
class MainWindowFollower;
class QTableView;
class QWidget;
class VRNActionWindow;
class VRNAppDelegate;
class VRNDocument;
class VRNScriptView;
class VRNWindowController;

namespace Ui {
class ActionsInspector;
}

// The floating panel that lists the main window's action lists and shows the chosen one's source. Delete takes
// the chosen list out of the movie, undoably in its document.
class VRNActionsInspectorController : public QObject {
    Q_OBJECT
public:
    // Made on first use and kept for the life of the application.
    static VRNActionsInspectorController &sharedActionsInspectorController();

    void showWindow();
    // Loaded on first use.
    QWidget *window();
    [[nodiscard]] QTableView *actionsTable();
    [[nodiscard]] VRNScriptView *actionsText();
    [[nodiscard]] ActionRowsModel *rows();
    [[nodiscard]] QWidget *findBar();

    // The document window whose movie the panel lists, or none; the rows follow at the next refresh.
    void setMainWindow(VRNWindowController *window);
    // Runs a refresh the panel is marked for now.
    void updateIfNeeded();

    // Every line of the script followed by a line feed; empty for none.
    [[nodiscard]] static std::string formatScript(ActionScript *script);
    // The source of a row's tag: a button's conditions one after the other; none for a tag of another kind.
    [[nodiscard]] static std::optional<std::string> sourceOfTag(const SWFTag &tag);

    // Takes the chosen row's action list out of the movie, with undo; nothing without a chosen row.
    void deleteSelectedActions();

    // Opens the find bar over the source text, and searches from it.
    void showFindBar();
    bool findNext(bool backward = false);

private:
    // Held while a button's or placement's actions are out of it; putting them back swaps them in again.
    struct HeldActions;

    VRNActionsInspectorController();
    ~VRNActionsInspectorController() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void followDelegate();
    void loadWindow();
    void refresh();
    void reloadRows();
    void clearRows();
    void selectionChanged();
    [[nodiscard]] VRNDocument *document() const;

    void removeActionTag(VRNDocument *document, const std::shared_ptr<SWFTag> &tag);
    void insertActionTag(VRNDocument *document, const std::shared_ptr<SWFTag> &tag,
                         const SWFTimeline::ActionTagPlace &place);
    void setScript(VRNDocument *document, const std::shared_ptr<HeldActions> &held, const std::shared_ptr<SWFTag> &tag);
    void recordInverse(VRNDocument *document, std::function<void()> inverse);

    std::unique_ptr<VRNActionWindow> _window;
    std::unique_ptr<Ui::ActionsInspector> _ui;
    ActionRowsModel *_rows = nullptr;
    std::unique_ptr<MainWindowFollower> _follower;
    QPointer<VRNAppDelegate> _followedDelegate;
    QPointer<VRNWindowController> _windowController;
    QMetaObject::Connection _replacedConnection;
};

/*
 * Runs the shared inspector that lists the tags with actions in the main window's movie, shows the
 * script of the selected one and deletes it with undo. Asking for the window builds it once and
 * attaches a MainWindowFollower to the current delegate. A change of window or movie clears the
 * rows at once and marks an update; the follower later runs refresh(), which reloads if the tag
 * list differs. An edit registers its own inverse with the document's undo manager and reloads the
 * rows; undoing runs that inverse, which registers the next.
 */
#include "app/panels/VRNActionsInspectorController.h"

#include "app/document/VRNDocument.h"
#include "app/document/VRNWindowController.h"
#include "app/outline/ImageAndTextCell.h"
#include "app/panels/ActionRowsModel.h"
#include "app/panels/FixedPitchFont.h"
#include "app/panels/MainWindowFollower.h"
#include "app/panels/VRNActionWindow.h"
#include "app/panels/VRNScriptView.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/WindowPlacement.h"
#include "model/SWFMovie.h"
#include "model/TagCode.h"
#include "model/buttons/DefineButton.h"
#include "model/timeline/ActionTag.h"
#include "model/timeline/PlaceObject.h"
#include "script/actions/ActionScript.h"
#include "ui_ActionsInspector.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

// The actions that are out of a tag for the moment. setScript() exchanges them with the tag's own,
// so one instance serves a deletion, its undo and its redo in turn. A fresh one is empty, which
// makes the first exchange a deletion.
struct VRNActionsInspectorController::HeldActions {
    DefineButton::Actions buttonActions;
    std::shared_ptr<ActionScript> clipActions;
    bool placeFlagHasClipActions = false;
};

VRNActionsInspectorController &VRNActionsInspectorController::sharedActionsInspectorController() {
    // Not deleted at exit: a static object would be destroyed after main() returns, when the
    // application its widgets need may be gone.
    static auto *shared = new VRNActionsInspectorController;
    return *shared;
}

VRNActionsInspectorController::VRNActionsInspectorController() = default;

VRNActionsInspectorController::~VRNActionsInspectorController() = default;

// The accessors below go through here, so the widgets and the follower exist before they are used.
QWidget *VRNActionsInspectorController::window() {
    loadWindow();
    followDelegate();
    return _window.get();
}

QTableView *VRNActionsInspectorController::actionsTable() {
    window();
    return _ui->actionsTable;
}

VRNScriptView *VRNActionsInspectorController::actionsText() {
    window();
    return _ui->actionsText;
}

ActionRowsModel *VRNActionsInspectorController::rows() {
    window();
    return _rows;
}

QWidget *VRNActionsInspectorController::findBar() {
    window();
    return _ui->findBar;
}

void VRNActionsInspectorController::showWindow() {
    window();
    // A refresh may still be waiting for the event loop; it runs now so that the window opens with
    // current rows.
    updateIfNeeded();
    bringToFront(_window.get());
    _window->activateWindow();
}

void VRNActionsInspectorController::loadWindow() {
    if (_window)
        return;
    _window = std::make_unique<VRNActionWindow>();
    _ui = std::make_unique<Ui::ActionsInspector>();
    _ui->setupUi(_window.get());

    _ui->actionsText->setFont(fixedPitchFont(11));

    _rows = new ActionRowsModel(_window.get());
    QTableView *table = _ui->actionsTable;
    table->setModel(_rows);
    table->setItemDelegate(new ImageAndTextCell(table));
    table->horizontalHeader()->setSectionResizeMode(ActionRowsModel::TypeColumn, QHeaderView::Fixed);
    table->setColumnWidth(ActionRowsModel::TypeColumn, 48);
    // The rows stand in file order until a column header is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, which therefore has to be
    // cleared beforehand.
    table->setSortingEnabled(true);
    table->installEventFilter(this);
    // Setting a model gives the view a new selection model, so this connection has to come after
    // setModel().
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VRNActionsInspectorController::selectionChanged);
    _ui->splitter->setSizes({200, 320});

    auto addAction = [this](const QList<QKeySequence> &keys, auto slot) {
        auto *action = new QAction(_window.get());
        action->setShortcuts(keys);
        // The find shortcuts work wherever the focus is in the window, while Escape below works
        // just inside the find bar.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        _window->addAction(action);
    };
    addAction({QKeySequence::Find}, [this] { showFindBar(); });
    addAction(QKeySequence::keyBindings(QKeySequence::FindNext), [this] { findNext(false); });
    addAction(QKeySequence::keyBindings(QKeySequence::FindPrevious), [this] { findNext(true); });
    auto *close = new QAction(_ui->findBar);
    close->setShortcut(Qt::Key_Escape);
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Escape presses the Done button, so both ways of closing the bar run the same code.
    connect(close, &QAction::triggered, _ui->findDoneButton, &QToolButton::click);
    _ui->findBar->addAction(close);
    connect(_ui->findField, &QLineEdit::returnPressed, this, [this] { findNext(false); });
    // The message speaks of the last search and no longer holds once the text is edited.
    connect(_ui->findField, &QLineEdit::textEdited, _ui->findStatus, &QWidget::hide);
    connect(_ui->findNextButton, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(_ui->findPreviousButton, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(_ui->findDoneButton, &QToolButton::clicked, this, [this] {
        _ui->findBar->hide();
        _ui->actionsText->setFocus();
    });
    _ui->findStatus->hide();
    _ui->findBar->hide();

    // Comes after setupUi(), so that the form's own size does not replace a saved frame.
    restoreWindowFrame(_window.get(), VRNActionWindow::AutosaveName);
}

void VRNActionsInspectorController::followDelegate() {
    // One delegate runs for the application's life; tests run several in turn, and each is followed from its start.
    VRNAppDelegate *delegate = VRNAppDelegate::current();
    if (_follower && _followedDelegate == delegate)
        return;
    // Both members are set before setMainWindow(), which calls window() and so comes back here;
    // the check above then ends the recursion.
    _followedDelegate = delegate;
    _follower = std::make_unique<MainWindowFollower>(
        nullptr, [this](VRNWindowController *window) { setMainWindow(window); }, [this] { refresh(); });
    // A new follower does not announce the window it starts with, so it is taken over by hand.
    setMainWindow(_follower->mainWindow());
}

void VRNActionsInspectorController::setMainWindow(VRNWindowController *controller) {
    window();
    // Otherwise a new movie in the document shown before would still clear the rows of this one.
    disconnect(_replacedConnection);
    _windowController = controller;
    // The rows point into the movie of the window that was main; they go before it may.
    clearRows();
    if (VRNDocument *shown = document())
        _replacedConnection = connect(shown, &VRNDocument::movieReplaced, this, [this] {
            clearRows();
            // The rows of the new movie come with the queued refresh; several changes in one turn
            // of the event loop cost one reload.
            _follower->setNeedsUpdate();
        });
    _follower->setNeedsUpdate();
}

void VRNActionsInspectorController::updateIfNeeded() {
    window();
    _follower->updateIfNeeded();
}

VRNDocument *VRNActionsInspectorController::document() const {
    return _windowController ? _windowController->document() : nullptr;
}

void VRNActionsInspectorController::refresh() {
    VRNDocument *shown = document();
    SWFMovie *movie = shown ? shown->mainMovie() : nullptr;
    // An unchanged list is left alone, which keeps the selection and the script on show. Without a
    // movie the comparison is with an empty list.
    if ((movie ? movie->actionTags() : SWFTimeline::Tags()) != _rows->tags())
        reloadRows();
}

void VRNActionsInspectorController::reloadRows() {
    VRNDocument *shown = document();
    SWFMovie *movie = shown ? shown->mainMovie() : nullptr;
    // The script and the selection belong to the old rows, so they go before the tags are
    // replaced.
    _ui->actionsText->clear();
    _ui->actionsTable->clearSelection();
    _rows->setTags(movie ? movie->actionTags() : SWFTimeline::Tags(), movie);
}

void VRNActionsInspectorController::clearRows() {
    if (!_rows->tags().empty()) {
        _ui->actionsText->clear();
        _rows->setTags({}, nullptr);
    }
}

void VRNActionsInspectorController::selectionChanged() {
    const QModelIndexList selected = _ui->actionsTable->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        _ui->actionsText->clear();
        return;
    }
    // With several rows selected, the first in the list decides, here as in
    // deleteSelectedActions().
    if (auto source = sourceOfTag(*_rows->row(selected.first().row()).tag))
        _ui->actionsText->setPlainText(QString::fromStdString(*source));
}

// Ends each line with a newline, the last one too, so that scripts can be joined without running
// together. A null script gives an empty text.
std::string VRNActionsInspectorController::formatScript(ActionScript *script) {
    std::string text;
    if (script)
        for (const auto &line : script->scriptArray())
            text += line + '\n';
    return text;
}

// The static casts rest on the kind that kindOfTag() reports, so a kind added there needs a
// matching case here and in deleteSelectedActions().
std::optional<std::string> VRNActionsInspectorController::sourceOfTag(const SWFTag &tag) {
    switch (ActionRowsModel::kindOfTag(tag)) {
    case ActionRowsModel::FrameActions:
    case ActionRowsModel::InitActions:
        return formatScript(static_cast<const ActionTag &>(tag).actionScript());
    case ActionRowsModel::ButtonActions: {
        const auto &actions = static_cast<const DefineButton &>(tag).actions();
        // A button holds either a list of conditions, each with a script, or a single script. The
        // scripts of the conditions are shown one after another in their order.
        if (const auto *conditions = std::get_if<DefineButton::Conditions>(&actions)) {
            std::string text;
            for (const auto &condition : *conditions)
                text += formatScript(condition->actionScript().get());
            return text;
        }
        const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&actions);
        return formatScript(script ? script->get() : nullptr);
    }
    case ActionRowsModel::ClipActions:
        return formatScript(static_cast<const PlaceObject &>(tag).clipActions().get());
    case ActionRowsModel::OtherKind:
        break;
    }
    // None means a tag without a kind of actions; a known kind whose script is missing gives an
    // empty text instead.
    return std::nullopt;
}

bool VRNActionsInspectorController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _ui->actionsTable && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The platform's Delete key is Backspace on some keyboards.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier) {
            deleteSelectedActions();
            // The key is consumed even if nothing was selected, so the table does not act on it as
            // well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void VRNActionsInspectorController::deleteSelectedActions() {
    window();
    VRNDocument *shown = document();
    const QModelIndexList selected = _ui->actionsTable->selectionModel()->selectedRows();
    if (!shown || selected.isEmpty())
        return;
    // A shared pointer of its own keeps the tag alive while it leaves the rows and the timeline.
    std::shared_ptr<SWFTag> tag = _rows->row(selected.first().row()).tag;
    _ui->actionsTable->clearSelection();
    // Frame and init actions are tags of their own and go as a whole; a button or a placement
    // stays and loses just its actions.
    switch (ActionRowsModel::kindOfTag(*tag)) {
    case ActionRowsModel::FrameActions:
    case ActionRowsModel::InitActions:
        removeActionTag(shown, tag);
        break;
    case ActionRowsModel::ButtonActions:
    case ActionRowsModel::ClipActions:
        // Deleting swaps the actions with none.
        setScript(shown, std::make_shared<HeldActions>(), tag);
        break;
    case ActionRowsModel::OtherKind:
        break;
    }
}

void VRNActionsInspectorController::removeActionTag(VRNDocument *document, const std::shared_ptr<SWFTag> &tag) {
    auto *action = dynamic_cast<ActionTag *>(tag.get());
    // An action tag without a timeline has nothing to be removed from, and no undo step is
    // recorded for it.
    SWFTimeline *timeline = action ? action->timeline() : nullptr;
    if (!timeline)
        return;
    SWFTimeline::ActionTagPlace place = timeline->removeActionTag(tag);
    // The closure owns the tag while it is out of the movie, and place remembers where it stood so
    // that undoing puts it back there.
    recordInverse(document, [this, document, tag, place] { insertActionTag(document, tag, place); });
    reloadRows();
}

void VRNActionsInspectorController::insertActionTag(VRNDocument *document, const std::shared_ptr<SWFTag> &tag,
                                                    const SWFTimeline::ActionTagPlace &place) {
    // The tag has to know its timeline even after its removal, since it is asked here where to go
    // back. It must be an ActionTag, which removeActionTag() has checked.
    static_cast<ActionTag &>(*tag).timeline()->insertActionTag(tag, place);
    recordInverse(document, [this, document, tag] { removeActionTag(document, tag); });
    reloadRows();
}

void VRNActionsInspectorController::setScript(VRNDocument *document, const std::shared_ptr<HeldActions> &held,
                                              const std::shared_ptr<SWFTag> &tag) {
    if (auto *button = dynamic_cast<DefineButton *>(tag.get())) {
        // An exchange: if the button has script A and held is empty, the button ends up empty and
        // held has A. Undoing runs the same steps on the same held and puts A back.
        DefineButton::Actions current = button->takeActions();
        button->setActions(std::move(held->buttonActions));
        held->buttonActions = std::move(current);
    } else if (auto *place = dynamic_cast<PlaceObject *>(tag.get());
               place && place->isKindOfType(TagCode::PlaceObject2)) {
        // The flag goes with the actions: a placement flagged without them is no placement a reader accepts.
        std::shared_ptr<ActionScript> current = place->clipActions();
        const bool flag = place->placeFlagHasClipActions();
        place->setClipActions(held->clipActions);
        place->setPlaceFlagHasClipActions(held->placeFlagHasClipActions);
        held->clipActions = std::move(current);
        held->placeFlagHasClipActions = flag;
    } else {
        // Leaves before anything is recorded, so a tag of another kind adds no undo step.
        return;
    }
    // The closure shares held, which now contains what was taken out, and keeps the tag alive as
    // well.
    recordInverse(document, [this, document, held, tag] { setScript(document, held, tag); });
    // Sent after the exchange, so that whoever listens reads the new actions.
    document->mainMovie()->postActionsDidChange();
    reloadRows();
}

// Called by the edits and, through them, by their inverses: during an undo it registers the step
// that reverses that undo.
void VRNActionsInspectorController::recordInverse(VRNDocument *document, std::function<void()> inverse) {
    // The edit's own document, whichever window is main when it is undone.
    document->undoManager().registerUndo(std::move(inverse));
    // Every edit of the panel is a deletion or its undoing, which keeps the deletion's name.
    document->undoManager().setActionName(tr("Delete").toStdString());
    document->noteEdit();
}

void VRNActionsInspectorController::showFindBar() {
    window();
    _ui->findBar->show();
    _ui->findField->setFocus();
    // The last search text is selected, so typing replaces it and Return searches for it again.
    _ui->findField->selectAll();
}

bool VRNActionsInspectorController::findNext(bool backward) {
    window();
    const QString text = _ui->findField->text();
    const bool found = _ui->actionsText->findString(text, backward);
    // An empty field is no failed search and shows no message.
    _ui->findStatus->setVisible(!found && !text.isEmpty());
    return found;
}

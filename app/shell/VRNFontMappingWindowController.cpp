/*
 * Lets the user assign an installed font to each font a movie lacks, in a modal dialog that OK
 * alone ends. showWindow picks the movie, leaves if nothing is missing, builds the dialog on first
 * use, fills it and blocks in exec(). The table and the pop-up are views of FontMapping: a choice
 * in the pop-up is written to the model under the selected row's key, and reloadData then reads
 * both columns back. The chosen movie is kept as a raw pointer just for the length of that run.
 */
#include "app/shell/VRNFontMappingWindowController.h"

#include "app/document/VRNDocument.h"
#include "app/document/VRNWindowController.h"
#include "app/shell/WindowPlacement.h"
#include "model/text/FontMapping.h"
#include "platform/InstalledFonts.h"
#include "ui_FontMapping.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>

#include <algorithm>

// A dialog that neither Escape nor the window's close button ends: the mapping must be confirmed with OK.
class FontMappingDialog : public QDialog {
public:
    FontMappingDialog() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}
    // The flag is up only while accept() runs, so a close event sent during it is let through. It
    // drops again because the same dialog is reused for the next run.
    void confirm() {
        _confirmed = true;
        accept();
        _confirmed = false;
    }
    // QDialog turns Escape into reject(), so an empty body keeps the dialog open.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override {
        if (!_confirmed)
            event->ignore();
    }

private:
    bool _confirmed = false;
};

// Made on first use and never deleted, so its widgets are not torn down during static destruction,
// when the application object may be gone.
VRNFontMappingWindowController &VRNFontMappingWindowController::sharedFontMappingWindowController() {
    static auto *shared = new VRNFontMappingWindowController;
    return *shared;
}

// Defined here because the unique_ptr members need the complete FontMappingDialog and
// Ui::FontMapping, which the header just declares.
VRNFontMappingWindowController::~VRNFontMappingWindowController() = default;

QDialog *VRNFontMappingWindowController::window() const {
    return _window.get();
}

QTableWidget *VRNFontMappingWindowController::mappingTableView() const {
    return _ui ? _ui->mappingTableView : nullptr;
}

QComboBox *VRNFontMappingWindowController::fontsPopUpButton() const {
    return _ui ? _ui->fontsPopUpButton : nullptr;
}

// Null when no document's movie is set and none was loaded last; callers must check.
const SWFMovie *VRNFontMappingWindowController::movie() const {
    return _movie ? _movie : FontMapping::shared().latestMovie();
}

bool VRNFontMappingWindowController::hasFontsToMap(const SWFMovie *movie) {
    return movie && !FontMapping::shared().missingFontIDs(*movie).empty();
}

void VRNFontMappingWindowController::loadWindow() {
    if (_window)
        return;
    _window = std::make_unique<FontMappingDialog>();
    _ui = std::make_unique<Ui::FontMapping>();
    _ui->setupUi(_window.get());
    _ui->mappingTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    std::vector<std::string> names = InstalledFonts::shared().fontNames();
    // Ignoring case puts "arial" before "Courier"; a plain byte comparison would put the capital C
    // first.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    // The name is stored as item data too: showSelectedFont searches by it and
    // fontSelectionChanged reads it back.
    for (const std::string &name : names)
        _ui->fontsPopUpButton->addItem(QString::fromStdString(name), QString::fromStdString(name));
    // activated comes from the user's choice and not from setCurrentIndex, so showSelectedFont can
    // move the pop-up without writing a mapping.
    connect(_ui->fontsPopUpButton, &QComboBox::activated, this, &VRNFontMappingWindowController::fontSelectionChanged);
    connect(_ui->mappingTableView, &QTableWidget::currentCellChanged, this,
            &VRNFontMappingWindowController::showSelectedFont);
    connect(_ui->userDefaultFontsButton, &QPushButton::clicked, this,
            &VRNFontMappingWindowController::setUserDefaultFonts);
    connect(_ui->okButton, &QPushButton::clicked, this, &VRNFontMappingWindowController::ok);
}

void VRNFontMappingWindowController::showWindow(QObject *sender) {
    // A document window asks for its own movie's fonts; anything else for the movie loaded last.
    auto *controller = qobject_cast<VRNWindowController *>(sender);
    // A sender that is null or no document window, or a document without a movie, leaves this
    // null, and movie() then falls back to the latest one.
    _movie = controller && controller->document() ? controller->document()->mainMovie() : nullptr;
    if (!hasFontsToMap(movie())) {
        _movie = nullptr;
        return;
    }
    loadWindow();
    reloadData();
    centerWindow(_window.get());
    _window->setWindowModality(Qt::ApplicationModal);
    // Modal: the movie's document cannot close meanwhile.
    _window->exec();
    // Dropped as soon as the modal run ends, since the document may close from here on and take
    // its movie along.
    _movie = nullptr;
}

void VRNFontMappingWindowController::reloadData() {
    if (!_ui)
        return;
    QTableWidget *table = _ui->mappingTableView;
    // Read before the row count changes, because shrinking the table can move the current row.
    int selected = table->currentRow();
    const SWFMovie *latest = movie();
    std::vector<int> IDs = latest ? FontMapping::shared().missingFontIDs(*latest) : std::vector<int>();
    table->setRowCount(static_cast<int>(IDs.size()));
    auto &mapping = FontMapping::shared();
    for (size_t row = 0; row < IDs.size(); row++) {
        std::string key = mapping.keyForFontWithID(*latest, IDs[row]);
        // The table owns its items and deletes the one replaced, so item pointers taken before a
        // reload must not be used after it.
        table->setItem(static_cast<int>(row), MissingFontColumn, new QTableWidgetItem(QString::fromStdString(key)));
        table->setItem(static_cast<int>(row), MappedToColumn,
                       new QTableWidgetItem(QString::fromStdString(mapping.mappedNameForKey(*latest, key))));
    }
    // A row is always selected, so that the pop-up has a row's font to show.
    if (selected < 0 || selected >= table->rowCount())
        selected = 0;
    // With no rows, selected is 0 and 0 < 0 fails: nothing is selected and the pop-up goes blank
    // below.
    if (selected < table->rowCount())
        table->selectRow(selected);
    // Called directly because selecting the row that is already current emits no change signal,
    // though its mapped name may be new.
    showSelectedFont();
}

void VRNFontMappingWindowController::showSelectedFont() {
    if (!_ui)
        return;
    QTableWidgetItem *item = _ui->mappingTableView->item(_ui->mappingTableView->currentRow(), MappedToColumn);
    // Index -1 blanks the pop-up, both without a current row and when the mapped name is not among
    // the installed fonts.
    _ui->fontsPopUpButton->setCurrentIndex(item ? _ui->fontsPopUpButton->findData(item->text()) : -1);
}

void VRNFontMappingWindowController::fontSelectionChanged() {
    const SWFMovie *latest = movie();
    if (!_ui || !latest)
        return;
    int row = _ui->mappingTableView->currentRow();
    if (row < 0 || _ui->fontsPopUpButton->currentIndex() < 0)
        return;
    QTableWidgetItem *item = _ui->mappingTableView->item(row, MissingFontColumn);
    if (!item)
        return;
    FontMapping::shared().setFontNameForKey(*latest, item->text().toStdString(),
                                            _ui->fontsPopUpButton->currentData().toString().toStdString());
    reloadData();
}

void VRNFontMappingWindowController::setUserDefaultFonts() {
    if (const SWFMovie *latest = movie())
        FontMapping::shared().setUserDefaultFonts(*latest);
    reloadData();
}

void VRNFontMappingWindowController::ok() {
    if (_window)
        _window->confirm();
}

/*
 * Keeps the application's settings, shows them in a window, and writes a numbered series of FLA
 * files from the current document. Settings live in three maps: the displayed ones follow the
 * controls, the current ones answer objectForKey, and the original ones are the state read at
 * construction. A change in a control goes to the displayed map and is committed to the current
 * one at once, while the user defaults are touched only in saveDefaults. The keys of
 * defaultValues() decide what is loaded and stored.
 */
#include "app/shell/VRNPreferencesController.h"

#include "app/document/DocumentController.h"
#include "app/document/VRNDocument.h"
#include "app/shell/Interaction.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNProgressPanelController.h"
#include "app/shell/WindowPlacement.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui_Preferences.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QIntValidator>
#include <QSaveFile>

#include <array>
#include <climits>
#include <utility>

namespace {

// The one integer setting; it holds the pop-up's index, while the other keys hold booleans.
const std::string versionKey = "ZezazDocumentVersion";

// The check boxes in the window's order with their keys.
std::array<std::pair<QCheckBox *, std::string>, 6> checkBoxes(Ui::Preferences &ui) {
    // loadWindow, updateUI and miscChanged all walk this table. A new check box needs an entry
    // here and one in defaultValues(), or its setting is neither loaded nor saved.
    return {{{ui.displayFirstFrameButton, "DisplayFirstFrame"},
             {ui.displayBoundingBoxButton, "DisplayBoundingBox"},
             {ui.enableShapeTweenButton, "EnableShapeTween"},
             {ui.enableMaskLayerButton, "EnableMaskLayer"},
             {ui.convertStaticTextToShapeButton, "ConvertStaticTextToShape"},
             {ui.decompileActionsButton, "DecompileActions"}}};
}

// Tolerates a missing key (false) and an integer (true unless 0), so callers need not check the
// stored type.
bool boolOf(const VRNPreferencesController::Values &values, const std::string &key) {
    auto it = values.find(key);
    if (it == values.end())
        return false;
    if (const bool *b = std::get_if<bool>(&it->second))
        return *b;
    if (const int *i = std::get_if<int>(&it->second))
        return *i != 0;
    return false;
}

int intOf(const VRNPreferencesController::Values &values, const std::string &key) {
    auto it = values.find(key);
    if (it == values.end())
        return 0;
    if (const int *i = std::get_if<int>(&it->second))
        return *i;
    if (const bool *b = std::get_if<bool>(&it->second))
        return *b ? 1 : 0;
    return 0;
}

} // namespace

// The type of each value matters as well as the value: savePreferencesToDefaults compares
// variants, and there a boolean true does not equal an integer 1.
const VRNPreferencesController::Values &VRNPreferencesController::defaultValues() {
    static const Values defaults{{"DisplayFirstFrame", true},
                                 {"DisplayBoundingBox", true},
                                 {"EnableShapeTween", true},
                                 {"EnableMaskLayer", true},
                                 {"ConvertStaticTextToShape", true},
                                 {"DecompileActions", true},
                                 {versionKey, 0}};
    return defaults;
}

VRNPreferencesController &VRNPreferencesController::sharedPreferencesController() {
    static auto *shared = new VRNPreferencesController(UserDefaults::standardUserDefaults());
    return *shared;
}

// All three maps start equal, so saveDefaults writes nothing until a setting changes.
VRNPreferencesController::VRNPreferencesController(UserDefaults &defaults) : _defaults(defaults) {
    _curValues = preferencesFromDefaults();
    _origValues = _curValues;
    _displayedValues = _curValues;
}

VRNPreferencesController::~VRNPreferencesController() = default;

std::optional<PreferenceValue> VRNPreferencesController::valueForKey(const std::string &key) {
    return sharedPreferencesController().objectForKey(key);
}

std::optional<PreferenceValue> VRNPreferencesController::objectForKey(const std::string &key) const {
    auto it = _curValues.find(key);
    if (it == _curValues.end())
        return std::nullopt;
    return it->second;
}

VRNPreferencesController::Values VRNPreferencesController::preferencesFromDefaults() const {
    Values values;
    for (const auto &[key, fallback] : defaultValues()) {
        // Presence is tested first, so that an absent key takes its fallback, true for the check
        // boxes, whatever the typed getters would return for it.
        if (!_defaults.objectForKey(key))
            values[key] = fallback;
        else if (key == versionKey)
            values[key] = _defaults.integerForKey(key);
        else
            values[key] = _defaults.boolForKey(key);
    }
    return values;
}

void VRNPreferencesController::savePreferencesToDefaults(const Values &values) {
    // The user defaults hold only what differs from the defaults.
    for (const auto &[key, fallback] : defaultValues()) {
        auto it = values.find(key);
        if (it == values.end() || it->second == fallback)
            _defaults.removeObjectForKey(key);
        else if (key == versionKey)
            _defaults.setInteger(key, intOf(values, key));
        else
            _defaults.setBool(key, boolOf(values, key));
    }
}

void VRNPreferencesController::saveDefaults() {
    if (_origValues == _curValues)
        return;
    savePreferencesToDefaults(_curValues);
}

void VRNPreferencesController::loadWindow() {
    if (_window)
        return;
    _window = std::make_unique<QDialog>();
    _ui = std::make_unique<Ui::Preferences>();
    _ui->setupUi(_window.get());
    // clicked is emitted for the user's clicks and not for setChecked, so updateUI does not set
    // off miscChanged.
    for (const auto &[box, key] : checkBoxes(*_ui))
        connect(box, &QCheckBox::clicked, this, &VRNPreferencesController::miscChanged);
    connect(_ui->zezazDocumentVersionPopUpButton, &QComboBox::activated, this,
            &VRNPreferencesController::setZezazDocumentVersion);
    connect(_ui->revertToDefaultButton, &QPushButton::clicked, this, &VRNPreferencesController::revertToDefault);
    connect(_ui->revertButton, &QPushButton::clicked, this, &VRNPreferencesController::revert);
    connect(_ui->closeButton, &QPushButton::clicked, this, &VRNPreferencesController::cancel);
    connect(_ui->makeButton, &QPushButton::clicked, this, &VRNPreferencesController::make);
    // The validator still lets an empty field or a lone minus sign stand while typing; make()
    // reads these as 0, as toInt() does for text that is no number.
    for (QLineEdit *field : {_ui->field0, _ui->field1, _ui->field2})
        field->setValidator(new QIntValidator(field));
    // Centred once, when made; showWindow does not move it again.
    centerWindow(_window.get());
}

void VRNPreferencesController::showWindow(QObject *) {
    loadWindow();
    _window->show();
    _window->raise();
    _window->activateWindow();
    updateUI();
}

void VRNPreferencesController::updateUI() {
    if (!_ui)
        return;
    for (const auto &[box, key] : checkBoxes(*_ui))
        box->setChecked(boolOf(_displayedValues, key));
    _ui->zezazDocumentVersionPopUpButton->setCurrentIndex(intOf(_displayedValues, versionKey));
}

void VRNPreferencesController::miscChanged() {
    if (!_ui)
        return;
    // Reads back every box, not just the clicked one, so the displayed map matches the window as a
    // whole.
    for (const auto &[box, key] : checkBoxes(*_ui))
        _displayedValues[key] = box->isChecked();
    // Posted before the commit: observers only mark themselves and read the settings when they draw.
    NotificationCenter::defaultCenter().postNotificationName(DisplayPreferencesDidChangeNotification, this);
    commitDisplayedValues();
}

void VRNPreferencesController::setZezazDocumentVersion(int index) {
    if (_ui && index >= 0)
        _displayedValues[versionKey] = index;
    commitDisplayedValues();
}

void VRNPreferencesController::commitDisplayedValues() {
    _curValues = _displayedValues;
}

void VRNPreferencesController::discardDisplayedValues() {
    _displayedValues = _curValues;
    updateUI();
}

void VRNPreferencesController::revert() {
    discardDisplayedValues();
}

// The current values must be replaced first, because discardDisplayedValues copies them into the
// displayed map and the controls. The user defaults stay as they are until saveDefaults.
void VRNPreferencesController::revertToDefault() {
    _curValues = defaultValues();
    discardDisplayedValues();
}

// Undoes nothing: changes were committed as they were made.
void VRNPreferencesController::cancel() {
    if (_window)
        _window->close();
}

// Pads the number to three digits so that names sort in order: prefix 3 gives 3_007.fla for 7,
// 3_042.fla for 42 and 3_120.fla for 120.
QString VRNPreferencesController::makeFileName(int prefix, int number) {
    if (number <= 9)
        return QStringLiteral("%1_00%2.fla").arg(prefix).arg(number);
    if (number <= 99)
        return QStringLiteral("%1_0%2.fla").arg(prefix).arg(number);
    return QStringLiteral("%1_%2.fla").arg(prefix).arg(number);
}

// Counts down from the second field to the third, both included, with the first field as the
// name's prefix. Fields 3, 12 and 10 write 3_012.fla, 3_011.fla and 3_010.fla.
void VRNPreferencesController::make() {
    if (!_ui)
        return;
    // The document the menus act on; without a running shell, the last one opened.
    Document *current = VRNAppDelegate::current() ? VRNAppDelegate::current()->currentDocument() : nullptr;
    // The last opened document also steps in when a delegate runs but has no current one.
    const auto &documents = DocumentController::sharedDocumentController().documents();
    if (!current && !documents.empty())
        current = documents.back();
    auto *document = qobject_cast<VRNDocument *>(current);
    int prefix = _ui->field0->text().toInt();
    int n = _ui->field1->text().toInt();
    int end = _ui->field2->text().toInt();
    // Equal bounds still write one file; a start below the end writes none.
    if (!document || n < end)
        return;
    QString folder = Interaction::shared().folderPath(_window.get());
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // Counted over the whole range before anything is written, so one question covers all
    // replacements.
    int existing = 0;
    for (int k = n; k >= end; --k)
        existing += dir.exists(makeFileName(prefix, k)) ? 1 : 0;
    if (existing > 0 &&
        !Interaction::shared().confirm(_window.get(),
                                       tr("Replace %n existing file(s) in “%1”?", nullptr, existing).arg(dir.dirName()),
                                       tr("The numbered FLA files already there are written over.")))
        return;
    QStringList failures;
    // One FLA document after another: the progress panel counts them.
    auto &progress = VRNProgressPanelController::sharedProgressController();
    // Widened before subtracting, since the distance between two ints may not fit an int. From 12
    // down to 10 gives 3.
    const double total = double(qint64(n) - end + 1);
    double written = 0;
    progress.showWindow(this);
    while (n >= end) {
        QString name = makeFileName(prefix, n);
        // The increment comes after the value is used, so the bar shows the files already done: 0,
        // 33 and 67 percent for three files.
        progress.setStatus(tr("Writing “%1”…").arg(name), 100.0 * written++ / total);
        QByteArray data = document->flaDataRepresentation(6);
        // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed
        // write leaves an existing file as it was.
        QSaveFile file(dir.filePath(name));
        // The tests run left to right and stop at the first failure, so empty data never opens the
        // file. A failure is noted and the loop goes on to the next number.
        if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            failures.push_back(data.isEmpty() ? name + QStringLiteral(": ") + document->saveFailureReason(QString())
                                              : name + QStringLiteral(": ") + file.errorString());
        // The field shows the next number to write, also after a failure. Once 12 down to 10 are
        // through it reads 9, below the end, so another press writes nothing.
        _ui->field1->setText(QString::number(qint64(n) - 1));
        // Decrementing INT_MIN would overflow, and n >= end could not stop the loop if the end is
        // INT_MIN as well.
        if (n == INT_MIN)
            break;
        --n;
    }
    // Closed before the alert, so that the progress panel does not stay up while the failures are
    // read.
    progress.close();
    if (!failures.isEmpty())
        Interaction::shared().alert(_window.get(), tr("Some FLA files could not be written."),
                                    failures.join(QLatin1Char('\n')), QString());
}

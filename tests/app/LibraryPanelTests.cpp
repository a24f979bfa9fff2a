// The library panel: its rows and their order, the detail tabs, edits with undo, opening a timeline, sorting
// and the sound button without an output device.

#include "AppTestSupport.h"
#include "StageFixture.h"

#include "app/document/VRNStageInstanceView.h"
#include "app/document/VRNWindowController.h"
#include "app/panels/LibraryTableModel.h"
#include "app/panels/PreviewView.h"
#include "app/panels/SoundPlayer.h"
#include "app/panels/VRNLibraryController.h"
#include "model/SWFSymbol.h"
#include "model/io/DataExtensions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableView>

#include <QToolButton>
#include <filesystem>
#include <regex>

using namespace stagefixture;

namespace {

// A DefineBitsLossless of 2 x 1 pixels of 32 bits.
Bytes bitmap(int id) {
    // The body is the ID, the format byte, the width and the height, then the compressed pixels: 2
    // x 1 pixels of 4 bytes are the 8 bytes given. The panel test reads the same size back as "2
    // px" and "1 px".
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUI8(5);
    out.writeUI16(2);
    out.writeUI16(1);
    out.appendBytes(deflateWithLevel(Bytes{0xFF, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0}, -1, false).value());
    return record(20, out.takeData());
}

// A DefineSound: format, rate code, 16-bit, mono, the sample count, then its data.
Bytes sound(int id, int format, int rate, uint32_t samples, const Bytes &data) {
    SWFMutableData out;
    out.writeUI16(id);
    // Format in the top four bits, rate in the next two, then the bit for 16-bit samples; the
    // lowest bit stays 0 for mono. ADPCM at rate code 2 gives 0x10 | 0x08 | 0x02 = 0x1A, and the
    // panel shows that rate as 22.050 kHz.
    out.writeUI8(format << 4 | rate << 2 | 1 << 1);
    out.writeUI32(samples);
    out.appendBytes(data);
    return record(14, out.takeData());
}

// One ADPCM frame of 4-bit codes: the code size, the first sample and its index, and padding.
Bytes adpcmSound(int id) {
    return sound(id, 1, 2, 1, Bytes{0x80, 0, 0, 0, 0});
}

// Format 2, which the panel names MP3. The details test expects such a sound to be exportable but
// not playable.
Bytes mp3Sound(int id) {
    return sound(id, 2, 2, 576, Bytes{0, 0, 0xFF, 0xFB, 0x90, 0x00});
}

// An MP3 stream of one block on the main timeline.
std::vector<Bytes> mp3Stream() {
    // The stream's head, then one block of its data. Neither record carries a character ID, so the
    // sound is listed with an empty ID cell and the tests look it up as -1.
    return {record(45, Bytes{0x0E, 0x2A, 0x40, 0x02}), record(19, Bytes{0x40, 0x02, 0, 0, 0xFF, 0xFB, 0x90, 0x00})};
}

// The frame count is fixed at 12 and the size at 160 x 120, and only the header is written, no
// frames. The codec number varies: 4 is shown as "VP6 video", while 6 leaves the codec field
// empty.
Bytes video(int id, int codec) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUI16(12);
    out.writeUI16(160);
    out.writeUI16(120);
    out.writeUI8(0);
    out.writeUI8(codec);
    return record(60, out.takeData());
}

// Links one character to a name, which gives its row an identifier and makes the row editable. The
// bytes copied from the string do not include its end, so the closing zero is written separately.
Bytes exportAssets(int id, const std::string &name) {
    SWFMutableData out;
    out.writeUI16(1);
    out.writeUI16(id);
    out.appendBytes(Bytes(name.begin(), name.end()));
    out.writeUI8(0);
    return record(56, out.takeData());
}

// With every field at its default this is a single-line input text. Margin and leading are in
// twips, 20 to the pixel, and leading may be negative.
struct EditField {
    bool password = false, readOnly = false, multiline = false, wordWrap = false;
    int leftMargin = 0, leading = 0, align = 0;
};

// A DefineEditText in font 1 at 12 points with layout and the variable "v".
Bytes editField(int id, const EditField &f) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeRect(Rect(0, 0, 100, 20));
    // The first flag byte; 0x01 is always set and announces the font ID and height below. A
    // read-only multiline field gives 0x20 | 0x08 | 0x01 = 0x29, and a password field 0x11. No
    // flag announces an initial text, so nothing may follow the variable name.
    out.writeUI8((f.wordWrap ? 0x40 : 0) | (f.multiline ? 0x20 : 0) | (f.password ? 0x10 : 0) |
                 (f.readOnly ? 0x08 : 0) | 0x01);
    // The second flag byte announces the layout block, so alignment, margins, indent and leading
    // have to follow the font in exactly that order.
    out.writeUI8(0x20);
    out.writeUI16(1);
    // The font height in twips: 240 / 20 is the 12 that the panel shows as the font size.
    out.writeUI16(240);
    out.writeUI8(f.align);
    out.writeUI16(f.leftMargin);
    out.writeUI16(0);
    out.writeUI16(0);
    // Written signed, since a test passes -30.
    out.writeSI16(f.leading);
    out.appendBytes(Bytes{'v', 0});
    return record(37, out.takeData());
}

// The panel is one shared object that outlives each test, so whatever a test shows in it has to be
// taken out again. Tests open a movie, point the panel at its window, select a row and read the
// widgets by name.
class LibraryPanelTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // No test plays a sound aloud: there is no output device for them.
        SoundPlayer::setOutputDeviceOverride(QAudioDevice());
        library.window();
    }
    void TearDown() override {
        // The panel is detached and refreshed while the test's window still exists; the base class
        // tears down last. Otherwise the next test would start with this one's library.
        library.setMainWindow(nullptr);
        library.windowDidUpdate();
        // An empty optional lifts the override, where the null device given in SetUp is itself an
        // override that means no output.
        SoundPlayer::setOutputDeviceOverride(std::nullopt);
        AppTest::TearDown();
    }

    VRNWindowController *openMovie(const std::vector<Bytes> &records, const QString &name = "library.swf") {
        // A function that returns a value cannot use ASSERT, so a movie that fails to open is
        // recorded here and returned as null. Each caller has to assert on the result before using
        // it.
        VRNDocument *document = open(writeFile(name, movieBytes(records)));
        EXPECT_NE(document, nullptr);
        return document ? static_cast<VRNWindowController *>(document->window()) : nullptr;
    }
    // Shows the movie's library and selects the row of the ID (-1: the stream sound), refreshed.
    void show(VRNWindowController *window, int id) {
        library.setMainWindow(window);
        select(id);
    }
    // The stream sound is not a symbol, so the cast gives null and its row answers to -1. An ID
    // that is not in the library leaves the selection as it was. The refresh comes last because
    // the details are read right after this call.
    void select(int id) {
        const auto &items = library.tableModel()->items();
        for (size_t row = 0; row < items.size(); row++) {
            auto *symbol = dynamic_cast<SWFSymbol *>(items[row].get());
            if ((symbol ? symbol->ID() : -1) == id)
                library.libraryTableView()->selectRow(static_cast<int>(row));
        }
        library.windowDidUpdate();
    }
    QString cell(int row, int column) const { return library.tableModel()->index(row, column).data().toString(); }
    // A widget of the panel by its name.
    template <class T = QLabel> T *ui(const char *name) {
        // The name and the type must both match. Callers that need only what every widget has ask
        // for a QWidget, so one lookup serves labels, buttons and sliders. A wrong name is
        // reported by that name.
        T *widget = library.window()->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Reads buttons and labels alike; another kind of widget gives an empty string.
    QString text(const char *name) {
        QWidget *widget = ui<QWidget>(name);
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text();
        auto *label = qobject_cast<QLabel *>(widget);
        return label ? label->text() : QString();
    }
    bool enabled(const char *name) { return ui<QWidget>(name)->isEnabled(); }
    const QImage &preview(const char *name) { return ui<PreviewView>(name)->image(); }
    QSlider *slider() { return ui<QSlider>("fontSlider"); }

    VRNLibraryController &library = VRNLibraryController::sharedLibraryController();
};

} // namespace

TEST_F(LibraryPanelTest, ListsEveryItemInLibraryOrderAndShowsEachKindsTab) {
    // Four symbols with the IDs 1 to 4, and then the stream sound, which the test expects as the
    // fifth and last row.
    std::vector<Bytes> records = {bitmap(1), adpcmSound(2), sprite(3, {showFrame()}),
                                  font2(48, 4, {65, 66, 67}, 1024, 1024)};
    for (const Bytes &r : mp3Stream())
        records.push_back(r);
    records.push_back(showFrame());
    VRNWindowController *window = openMovie(records);
    ASSERT_NE(window, nullptr);
    library.setMainWindow(window);
    ASSERT_EQ(library.tableModel()->rowCount(), 5);

    // The expected ID cell and detail tab of each row, in library order. The stream sound has no
    // ID but shares the SOUND tab with the sound symbol.
    struct Row {
        const char *id;
        const char *tab;
    } rows[] = {{"1", "IMAGE"}, {"2", "SOUND"}, {"3", "SPRITE"}, {"4", "FONT"}, {"", "SOUND"}};
    for (int row = 0; row < 5; row++) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, LibraryTableModel::IDColumn), rows[row].id);
        EXPECT_EQ(cell(row, LibraryTableModel::IdentifierColumn), "");
        EXPECT_EQ(cell(row, LibraryTableModel::URLColumn), "");
        EXPECT_EQ(cell(row, LibraryTableModel::TypeColumn), "");
        // The type column has no text, as checked above, so its content is the icon under the
        // decoration role.
        QModelIndex type = library.tableModel()->index(row, LibraryTableModel::TypeColumn);
        EXPECT_FALSE(type.data(Qt::DecorationRole).value<QPixmap>().isNull());
        library.libraryTableView()->selectRow(row);
        library.windowDidUpdate();
        EXPECT_EQ(library.selectedTab(), rows[row].tab);
    }
    // Five rows end at index 4; one past the end gives null and not an error.
    EXPECT_EQ(library.objectAtIndex(5), nullptr);

    select(1);
    EXPECT_EQ(text("imageFormat"), "Lossless (PNG)");
    EXPECT_EQ(text("imageWidth"), "2 px");
    EXPECT_EQ(text("imageHeight"), "1 px");
    EXPECT_TRUE(enabled("imageExportButton"));
    EXPECT_FALSE(preview("imagePreview").isNull());

    select(2);
    EXPECT_EQ(text("soundFormat"), "ADPCM 4 Bit");
    EXPECT_EQ(text("soundFrequency"), "22.050 kHz");
    EXPECT_EQ(text("soundProperties"), "Mono   16 Bit");
    EXPECT_EQ(text("soundPlayButton"), ">");
    EXPECT_TRUE(enabled("soundExportButton"));

    // The stream sound is of another format than sound 2, so this also shows that the tab was
    // filled again.
    select(-1);
    EXPECT_EQ(text("soundFormat"), "MP3");

    select(3);
    EXPECT_EQ(text("spriteFrameCount"), "1");

    select(4);
    EXPECT_EQ(text("fontNumberOfGlyphs"), "3");
    EXPECT_EQ(text("fontName"), "F");
    EXPECT_TRUE(enabled("fontSlider"));
    // The slider counts glyphs from 0, so three glyphs give a maximum of 2.
    EXPECT_EQ(slider()->maximum(), 2);
    EXPECT_FALSE(preview("fontPreview").isNull());

    // With no row selected the panel falls back to its empty tab instead of keeping the font's
    // details.
    library.libraryTableView()->clearSelection();
    library.windowDidUpdate();
    EXPECT_EQ(library.selectedTab(), "EMPTY");
    EXPECT_EQ(text("emptyMessage"), "Not Applicable");
}

TEST_F(LibraryPanelTest, DetailTabsShowEachKindsProperties) {
    // Font 1 stands first because the texts refer to it. The other items differ in one or two
    // flags each, so that every wording of the panel's fields is reached.
    VRNWindowController *window = openMovie({
        font2(48, 1, {65}, 1024, 1024),
        mp3Sound(2),
        editField(3, {.password = true}),
        editField(4, {.readOnly = true, .multiline = true, .leftMargin = 110, .leading = -30, .align = 2}),
        editField(5, {.multiline = true, .wordWrap = true}),
        staticText(6, Rect(0, 0, 100, 20), {{.fontID = 1, .height = 400, .x = 0, .y = 0, .glyphs = {{0, 100}}}}),
        video(7, 4),
        video(8, 6),
        font2(48, 9, {}, 1024, 1024),
        staticText(10, Rect(0, 0, 100, 20), {}),
        showFrame(),
    });
    ASSERT_NE(window, nullptr);
    // An item's ID, its tab and the widget texts expected. Sizes arrive in twips and are shown in
    // whole pixels: a left margin of 110 is 5.5 and shows "5", a leading of -30 is -1.5 and shows
    // "-1", and a static text height of 400 shows "20".
    struct Case {
        int id;
        const char *tab;
        std::vector<std::pair<const char *, QString>> texts;
    } cases[] = {
        {2, "SOUND", {{"soundFormat", "MP3"}}},
        {3, "TEXT", {{"textType", "Password"}, {"textLineType", "Single Line"}, {"textFontName", "F"}}},
        {4,
         "TEXT",
         {{"textType", "Dynamic Text"},
          {"textLineType", "Multiline no wrap"},
          {"textLeftMargin", "5"},
          {"textLineSpacing", "-1"},
          {"textFontSize", "12"},
          {"textVar", "v"}}},
        {5, "TEXT", {{"textType", "Input Text"}, {"textLineType", "Multiline"}}},
        {6,
         "TEXT",
         {{"textType", "Static Text"},
          {"textLineType", "--"},
          {"textFontSize", "20"},
          {"textFontName", "F"},
          {"textLeftMargin", "--"},
          {"textRightMargin", "--"},
          {"textIndentation", "--"},
          {"textLineSpacing", "--"},
          {"textVar", "--"},
          {"textMaxChar", "--"}}},
        // What the refresh does not set shows nothing of the row before.
        {10, "TEXT", {{"textType", "Static Text"}, {"textFontSize", ""}, {"textFontName", ""}}},
        {7, "VIDEO", {{"videoCodec", "VP6 video"}, {"videoWidth", "160 px"}, {"videoNumFrames", "12"}}},
        {8, "VIDEO", {{"videoCodec", ""}}},
        {9, "FONT", {{"fontNumberOfGlyphs", "0"}}},
    };
    // All cases run on the same panel one after another, so their order matters: text 10, which
    // has no glyphs, comes right after text 6 and would show its size and font name if they were
    // not cleared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        show(window, c.id);
        EXPECT_EQ(library.selectedTab(), c.tab);
        // The binding named text hides the member function of that name, hence the explicit this.
        for (const auto &[field, text] : c.texts)
            EXPECT_EQ(this->text(field), text) << field;
    }

    // The MP3 sound can be written to a file but not played, so the two buttons must be set
    // independently.
    show(window, 2);
    EXPECT_FALSE(enabled("soundPlayButton"));
    EXPECT_TRUE(enabled("soundExportButton"));
    // A static text's disabled fields come back for an edit text.
    show(window, 6);
    EXPECT_FALSE(enabled("textLeftMargin"));
    EXPECT_FALSE(ui<QToolButton>("textAlignment")->isChecked());
    EXPECT_EQ(library.textColor(), QColor(Qt::black));
    // Text 4 has alignment 2 and so a checked alignment button, where the static text just shown
    // had none.
    show(window, 4);
    EXPECT_TRUE(enabled("textLeftMargin"));
    EXPECT_TRUE(ui<QToolButton>("textAlignment")->isChecked());
    // A font without glyphs turns the slider off and shows no glyph.
    show(window, 9);
    EXPECT_FALSE(enabled("fontSlider"));
    EXPECT_TRUE(preview("fontPreview").isNull());
}

TEST_F(LibraryPanelTest, TheGlyphSliderIsBroughtIntoTheNextFontsRange) {
    VRNWindowController *window =
        openMovie({font2(48, 1, {65, 66, 67}, 1024, 1024), font2(48, 2, {65}, 1024, 1024), showFrame()});
    ASSERT_NE(window, nullptr);
    show(window, 1);
    // Index 2 is the last of the first font's three glyphs. The next font has one glyph, so its
    // only valid index is 0 and the old value would point past its end.
    slider()->setValue(2);
    show(window, 2);
    EXPECT_EQ(slider()->maximum(), 0);
    EXPECT_EQ(slider()->value(), 0);
    // A picture shows that glyph 0 was really drawn after the value was moved.
    EXPECT_FALSE(preview("fontPreview").isNull());
}

TEST_F(LibraryPanelTest, DoubleClickingASpriteRowOpensItsTimelineAndABitmapRowChangesNothing) {
    VRNWindowController *window = openMovie({bitmap(1), sprite(2, {showFrame()}), showFrame()});
    ASSERT_NE(window, nullptr);
    // The bitmap is tried first, while only the main timeline's column is open, so a column
    // wrongly added would show in the count.
    show(window, 1);
    library.openTimeline();
    EXPECT_EQ(window->stageInstanceView()->columnCount(), 1);
    select(2);
    QTableView *table = library.libraryTableView();
    // The signal is sent by hand with the index that selecting the row made current, in place of a
    // real double click.
    emit table->doubleClicked(table->currentIndex());
    // The sprite's timeline opens in a column beside the main one, and the window's current
    // timeline takes the sprite's ID.
    EXPECT_EQ(window->stageInstanceView()->columnCount(), 2);
    EXPECT_EQ(window->currentTimelineID(), 2);
}

TEST_F(LibraryPanelTest, ALinkedRowsEditIsOneUndoStepAndAnUnchangedEditNone) {
    // Only sprite 1 is exported under a name. Sprite 2 has no link and serves as the row that must
    // refuse edits.
    VRNWindowController *window =
        openMovie({sprite(1, {showFrame()}), sprite(2, {showFrame()}), exportAssets(1, "clip"), showFrame()});
    ASSERT_NE(window, nullptr);
    library.setMainWindow(window);
    LibraryTableModel *model = library.tableModel();
    UndoManager &undo = window->document()->undoManager();
    auto *linked = dynamic_cast<SWFSymbol *>(model->objectAtIndex(0).get());
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(cell(0, LibraryTableModel::IdentifierColumn), "clip");
    // The flag depends on the row and not on the column: each cell of the linked row has it and no
    // cell of the other does.
    for (int column = 0; column < LibraryTableModel::ColumnCount; column++) {
        EXPECT_TRUE(model->flags(model->index(0, column)) & Qt::ItemIsEditable);
        EXPECT_FALSE(model->flags(model->index(1, column)) & Qt::ItemIsEditable);
    }

    // The same identifier, or an empty URL where there is none, is no edit.
    EXPECT_FALSE(model->setData(model->index(0, LibraryTableModel::IdentifierColumn), "clip"));
    EXPECT_FALSE(model->setData(model->index(0, LibraryTableModel::URLColumn), ""));
    // The flag alone does not decide: a new ID is refused although the cell is flagged editable,
    // and so is an identifier on the row without a link.
    EXPECT_FALSE(model->setData(model->index(0, LibraryTableModel::IDColumn), "7"));
    EXPECT_FALSE(model->setData(model->index(1, LibraryTableModel::IdentifierColumn), "other"));
    // Events run before the check, so an undo step that is only completed in the event loop would
    // be seen as well.
    QCoreApplication::processEvents();
    EXPECT_FALSE(undo.canUndo());

    // Both edits are made before the event loop runs again, and one undo must take back the two
    // together.
    EXPECT_TRUE(model->setData(model->index(0, LibraryTableModel::IdentifierColumn), "renamed"));
    EXPECT_TRUE(model->setData(model->index(0, LibraryTableModel::URLColumn), "lib.swf"));
    QCoreApplication::processEvents();
    EXPECT_EQ(linked->identifier(), "renamed");
    EXPECT_EQ(linked->url(), "lib.swf");
    window->document()->undo();
    EXPECT_EQ(linked->identifier(), "clip");
    // The URL returns to having no value, which is not the same as an empty string.
    EXPECT_EQ(linked->url(), std::nullopt);
    // Nothing is left to undo after a single step, which proves that the two edits did not become
    // two steps.
    EXPECT_FALSE(undo.canUndo());
    window->document()->redo();
    EXPECT_EQ(cell(0, LibraryTableModel::IdentifierColumn), "renamed");
}

TEST_F(LibraryPanelTest, ARevertShowsTheLibraryOfTheMovieReadAgain) {
    VRNWindowController *window = openMovie({bitmap(1), sprite(2, {showFrame()}), showFrame()});
    ASSERT_NE(window, nullptr);
    show(window, 2);
    // Holding the old tag keeps it alive through the revert, so the new tag cannot reuse its
    // address and the comparison below is meaningful.
    std::shared_ptr<SWFTag> before = library.selectedObject();
    ASSERT_TRUE(window->document()->revertToSaved());
    library.windowDidUpdate();
    ASSERT_EQ(library.tableModel()->rowCount(), 2);
    // The row must hold the very object of the movie just read, not one that merely has the same
    // ID.
    EXPECT_EQ(library.objectAtIndex(1).get(), window->document()->mainMovie()->symbolWithID(2));
    EXPECT_NE(library.objectAtIndex(1), before);
    // The selected tag belonged to the old movie, so the selection is dropped and not carried over
    // to the new sprite 2.
    EXPECT_EQ(library.selectedTab(), "EMPTY");
}

TEST_F(LibraryPanelTest, SortingByAHeaderKeepsTheSelectedItemSelected) {
    // Items 1 and 3 are named "b" and "a", and sprite 2 has no name. Sorted upwards by identifier
    // the missing name comes first, then "a", then "b", which gives 2, 3, 1.
    VRNWindowController *window = openMovie(
        {bitmap(1), sprite(2, {showFrame()}), adpcmSound(3), exportAssets(1, "b"), exportAssets(3, "a"), showFrame()});
    ASSERT_NE(window, nullptr);
    show(window, 2);
    std::shared_ptr<SWFTag> selected = library.selectedObject();
    QTableView *table = library.libraryTableView();
    struct Case {
        int column;
        Qt::SortOrder order;
        std::vector<QString> ids;
    } cases[] = {
        {LibraryTableModel::IDColumn, Qt::DescendingOrder, {"3", "2", "1"}},
        {LibraryTableModel::IdentifierColumn, Qt::AscendingOrder, {"2", "3", "1"}},
        {LibraryTableModel::TypeColumn, Qt::AscendingOrder, {"1", "2", "3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Changing the indicator emits the header's signal as a click on the header would, and the
        // table sorts on it.
        table->horizontalHeader()->setSortIndicator(c.column, c.order);
        for (int row = 0; row < 3; row++)
            EXPECT_EQ(cell(row, LibraryTableModel::IDColumn), c.ids[static_cast<size_t>(row)]);
        // The same object must stay selected although its row moves: sprite 2 is in the middle
        // when sorted by ID and at the top when sorted by identifier.
        EXPECT_EQ(library.selectedObject(), selected);
        EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    }
}

TEST_F(LibraryPanelTest, WithoutAnOutputDeviceNothingPlays) {
    VRNWindowController *window = openMovie({adpcmSound(1), showFrame()});
    ASSERT_NE(window, nullptr);
    show(window, 1);
    // The sound is loaded and its waveform drawn even though it cannot be played; only the play
    // button depends on the device.
    ASSERT_NE(library.sound(), nullptr);
    EXPECT_FALSE(enabled("soundPlayButton"));
    EXPECT_TRUE(ui<QPushButton>("soundPlayButton")->toolTip().contains("output device")) << "says why";
    // The waveform's pixels are the preview's own: read here, they are still allocated (the sanitizer checks).
    const QImage &waveform = preview("soundPreview");
    ASSERT_FALSE(waveform.isNull());
    const uchar *bits = waveform.constBits();
    // Volatile keeps the compiler from dropping the reads, whose sum is not used for anything.
    volatile unsigned sum = 0;
    for (qsizetype i = 0; i < waveform.sizeInBytes(); ++i)
        sum = sum + bits[i];
    // Called directly, since the disabled button would not pass a click on. The call must leave
    // the sound stopped and the button's label unchanged.
    library.playSound();
    EXPECT_FALSE(library.sound()->isPlaying());
    EXPECT_EQ(text("soundPlayButton"), ">");
    // A null device has no format to convert to, so the result is no value rather than an empty
    // buffer.
    EXPECT_EQ(SoundPlayer::samplesForDevice(library.sound()->samples(), QAudioDevice()), std::nullopt);
}

// Needs windows that really become active: also run under Xvfb.
TEST_F(DelegateTest, LibraryPanelFollowsTheMainDocumentWindow) {
    // This test uses the other fixture, so it has to set the override itself and lift it at the
    // end.
    SoundPlayer::setOutputDeviceOverride(QAudioDevice());
    delegate.applicationDidFinishLaunching();
    VRNDocument *first = open(writeFile("first.swf", movieBytes({bitmap(1), adpcmSound(2), showFrame()})));
    VRNDocument *second = open(writeFile("second.swf", movieBytes({sprite(5, {showFrame()}), showFrame()})));
    ASSERT_TRUE(first && second);
    first->window()->activateWindow();
    // The window system activates a window in its own time, so the test waits for it. Opening the
    // panel earlier could show the library of the second document, which was opened last.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == first->window(); }));
    delegate.actions().library->trigger();
    auto &library = VRNLibraryController::sharedLibraryController();
    EXPECT_TRUE(library.window()->isVisible());
    // The bitmap and the sound of the first movie; the second movie has a single row.
    EXPECT_EQ(library.tableModel()->rowCount(), 2);

    // The first document is the current one, so each step of this order changes to the other
    // document and the panel has to follow every time.
    for (VRNDocument *document : {second, first, second}) {
        document->window()->activateWindow();
        ASSERT_TRUE(processEventsUntil(
            [&] { return static_cast<QMainWindow *>(library.windowController()) == document->window(); }));
        EXPECT_EQ(library.tableModel()->items().size(), document->mainMovie()->library().size());
    }
    // The loop ends on the second document, whose only row is its sprite. Here no refresh is
    // called by hand: the panel has to update from the running event loop.
    library.libraryTableView()->selectRow(0);
    ASSERT_TRUE(processEventsUntil([&] { return library.selectedTab() == "SPRITE"; }));

    // The start window comes forward when the last document closes: the panel has nothing to show.
    first->close();
    second->close();
    flushDeletes();
    ASSERT_TRUE(processEventsUntil([&] { return library.tableModel()->rowCount() == 0; }));
    EXPECT_TRUE(processEventsUntil([&] { return library.selectedTab() == "EMPTY"; }));
    library.window()->close();
    SoundPlayer::setOutputDeviceOverride(std::nullopt);
}

// Every row of the corpus movies on the subjects of the library shows its details: sounds, fonts, texts,
// bitmaps, video and imports (the frame sweep draws every movie; this one opens a window per movie).
TEST_F(LibraryPanelTest, EveryRowOfTheCorpusMoviesShowsItsDetails) {
    // Applied to the from_gnash folder only, in either case of letters. The other folders are
    // taken whole.
    const std::regex subject("font|text|export|import|sound|video|bitmap|jpeg|mp3", std::regex::icase);
    std::vector<std::filesystem::path> movies;
    // The folder name is compared through a string_view below, which compares the characters; two
    // plain char pointers would compare addresses.
    for (const char *folder : {"audio", "fonts", "import_assets", "swf", "text", "timeline", "visual", "from_gnash"})
        for (const auto &entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(CORPUS_DIR) / "players" / folder))
            if (entry.path().extension() == ".swf" &&
                (folder != std::string_view("from_gnash") || std::regex_search(entry.path().string(), subject)))
                movies.push_back(entry.path());
    ASSERT_FALSE(movies.empty());
    // Directory iteration has no fixed order; sorting makes the movies open in the same order on
    // each run.
    std::sort(movies.begin(), movies.end());
    for (const auto &path : movies) {
        // A movie that does not open is passed over and is no failure, since this test is about
        // the rows of those that do.
        VRNDocument *document = open(QString::fromStdString(path.string()));
        if (!document)
            continue;
        library.setMainWindow(static_cast<VRNWindowController *>(document->window()));
        for (int row = 0; row < library.tableModel()->rowCount(); row++) {
            library.libraryTableView()->selectRow(row);
            library.windowDidUpdate();
            // Any named tab will do. What matters is that no kind of item leaves the panel without
            // one.
            EXPECT_NE(library.selectedTab(), "") << path;
        }
        // The panel lets go of the window before its document closes, and the deferred deletes run
        // at once, so windows do not pile up over the whole corpus.
        library.setMainWindow(nullptr);
        document->close();
        flushDeletes();
    }
}

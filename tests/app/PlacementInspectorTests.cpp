// The movie and placement inspector: its faces, the header and instance edits, their limits and their undo.

#include "AppTestSupport.h"
#include "StageFixture.h"

#include "app/document/VRNWindowController.h"
#include "app/panels/VRNPlacementInspectorController.h"
#include "app/stage/VRNStageView.h"
#include "model/shapes/DefineShape.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <optional>

using namespace stagefixture;

namespace {

// A move of the instance at the depth that carries nothing but the depth.
Bytes bareMove(int depth) {
    // The byte 0x01 sets the move flag alone, so no character, matrix or colour transform follows.
    // The depth takes 16 bits with the low byte first: depth 1 gives 01 01 00.
    return record(26, Bytes{0x01, uint8_t(depth), uint8_t(depth >> 8)});
}

Bytes backgroundColor() {
    return record(9, Bytes{0x33, 0x66, 0x99});
}

// A 100 x 50 pixel rectangle at (10, 20) placed at depth 1, and a square at depth 2.
std::vector<Bytes> twoInstances() {
    // Neither placement carries a matrix or a colour transform. The first edit therefore has to
    // create one, and undoing it has to leave the placement with none rather than with an
    // identity.
    return {rectangleShape(1, Rect(10, 20, 100, 50), Fill{}), square(2, 300, 300), placeObject2(1, 1),
            placeObject2(2, 2)};
}

// Holds one open movie and a panel of its own. A test calls openMovie first, because window and
// inspector are null until then, and calls updateIfNeeded after showing or marking a face, which
// saves waiting for the event loop.
class InspectorTest : public DelegateTest {
protected:
    // Opens the movie (of that version) in a window that becomes main, then makes the panel that follows it.
    VRNDocument *openMovie(const std::vector<Bytes> &records, int version = 8, int frames = 1) {
        // One document at a time, so that each new window is the main one.
        inspector.reset();
        DocumentController::sharedDocumentController().closeAllDocuments();
        flushDeletes();
        Bytes bytes = movieBytes(records, 550, 400, frames);
        // Byte 3 of the header is the version, right after the three signature bytes; the records
        // stay as they were built.
        bytes[3] = uint8_t(version);
        VRNDocument *document = open(writeFile(QStringLiteral("inspect%1.swf").arg(++opened), bytes));
        EXPECT_TRUE(document);
        if (!document)
            return nullptr;
        window = static_cast<VRNWindowController *>(document->window());
        inspector = std::make_unique<VRNPlacementInspectorController>();
        inspector->window();
        return document;
    }
    template <class T = QLineEdit> T *control(const char *name) { return inspector->window()->findChild<T *>(name); }
    // Searches the frame the stage shows, so a placement in a later frame has to be reached
    // through the timeline. The entries must hold PlaceObjects, as the depth is read straight
    // away; a depth that isn't in use gives null.
    std::shared_ptr<PlaceObject> placeAt(int depth) {
        for (const auto &entry : window->stageView()->currentDisplayList())
            if (auto place = std::dynamic_pointer_cast<PlaceObject>(entry->object()); place->depth() == depth)
                return place;
        return nullptr;
    }
    // Sets the state of all entries and not just the listed ones, so a second call replaces the
    // first selection and an empty list clears it. The panel has to be shown or marked afterwards
    // to take up the change.
    void select(std::initializer_list<int> depths) {
        for (const auto &entry : window->stageView()->currentDisplayList()) {
            auto place = std::dynamic_pointer_cast<PlaceObject>(entry->object());
            entry->setSelected(std::find(depths.begin(), depths.end(), place->depth()) != depths.end());
        }
    }
    // Selects the rectangle with its bounds as the stage stores them, and shows it in the panel.
    std::shared_ptr<PlaceObject> showRectangle() {
        select({1});
        auto place = placeAt(1);
        // The bounds are set before the face is shown, as the position and size fields are filled
        // from them. They stay the same where the placement has a matrix of its own, so typing 30
        // for x means a move by 20 there too.
        place->setBounds(Rect(10, 20, 100, 50));
        inspector->showPlacementInfo();
        inspector->updateIfNeeded();
        EXPECT_EQ(inspector->face(), "PLACEMENTINFO");
        return place;
    }
    // In Qt setText does not emit editingFinished, so the signal is raised by hand. This also
    // passes by any input validator, and text such as "abc" reaches the handler.
    static void type(QLineEdit *field, const QString &text) {
        field->setText(text);
        emit field->editingFinished();
    }

    int opened = 0;
    VRNWindowController *window = nullptr;
    std::unique_ptr<VRNPlacementInspectorController> inspector;
};

TEST_F(InspectorTest, TheFaceFollowsTheSelection) {
    openMovie(twoInstances());
    inspector->showPlacementInfo();
    inspector->updateIfNeeded();
    EXPECT_EQ(inspector->face(), "EMPTY");
    EXPECT_EQ(control<QLabel>("emptyMessage")->text(), "No Selection");
    EXPECT_EQ(inspector->window()->windowTitle(), "Placement Info");

    select({1, 2});
    inspector->setPlacementInfoNeedsUpdate(true);
    inspector->updateIfNeeded();
    EXPECT_EQ(control<QLabel>("emptyMessage")->text(), "Multiple Selection");

    showRectangle();
    EXPECT_EQ(control<QLabel>("instanceOf")->text(), "Symbol 1");
    EXPECT_EQ(control<QLabel>("instanceName")->text(), "<instance name>");
    EXPECT_FALSE(control<QLabel>("instanceName")->isEnabled());
    // Without a colour transform the fields show neutral values, 100 for the factors and 0 for the
    // added amounts. The percent sign is absent here; once there is a colour transform, the same
    // factor reads "100%".
    std::vector<std::pair<QLineEdit *, QString>> shown{
        {control("xTextField"), "10"},   {control("yTextField"), "20"},      {control("wTextField"), "100"},
        {control("hTextField"), "50"},   {control("multRTextField"), "100"}, {control("multATextField"), "100"},
        {control("addRTextField"), "0"}, {control("addATextField"), "0"}};
    for (const auto &[field, text] : shown)
        EXPECT_EQ(field->text(), text) << field->objectName().toStdString();
}

TEST_F(InspectorTest, TheWindowMenuOpensEitherFaceOfTheSharedPanel) {
    openMovie(twoInstances());
    select({1});
    // This is the panel the menu actions open, not the fixture's inspector. Nothing here calls
    // updateIfNeeded on it, so the test runs the event loop until the panel has brought itself up
    // to date.
    auto &shared = VRNPlacementInspectorController::sharedPlacementInspectorController();
    delegate.actions().movieInfo->trigger();
    auto *width = shared.window()->findChild<QLineEdit *>("movieWidth");
    ASSERT_TRUE(processEventsUntil([&] { return width->text() == "550"; }));
    EXPECT_TRUE(shared.window()->isVisible());
    EXPECT_EQ(shared.face(), "MOVIEINFO");
    delegate.actions().placementInfo->trigger();
    EXPECT_TRUE(processEventsUntil([&] { return shared.face() == "PLACEMENTINFO"; }));
    EXPECT_EQ(shared.window()->findChild<QLabel *>("instanceOf")->text(), "Symbol 1");

    // An export's save panel is not hidden by the floating panel, which floats again once it is answered.
    EXPECT_TRUE(shared.isFloatingPanel());
    // Starts empty so that a save panel that is not shown fails the later comparison with false.
    std::optional<bool> floatingDuringSave;
    interaction.whileSavePanelShows = [&] { floatingDuringSave = shared.isFloatingPanel(); };
    std::shared_ptr<DefineShape> shape;
    for (const auto &[id, item] : window->document()->mainMovie()->library())
        if (auto definition = std::dynamic_pointer_cast<DefineShape>(item); definition && !shape)
            shape = definition;
    ASSERT_TRUE(shape);
    window->document()->saveShape(shape);
    interaction.whileSavePanelShows = nullptr;
    EXPECT_EQ(floatingDuringSave, false);
    EXPECT_TRUE(shared.isFloatingPanel());
    EXPECT_TRUE(shared.window()->isVisible());
    shared.window()->hide();
}

// updateIfNeeded acts on a mark only if the current face takes it. EMPTY is the face from which
// either mark can lead elsewhere, so the order of the two is tested from there.
TEST_F(InspectorTest, MarksFollowTheFaceAndTheMovieFaceComesFirst) {
    VRNDocument *document = openMovie(twoInstances());
    inspector->showMovieInfo();
    inspector->updateIfNeeded();
    EXPECT_EQ(inspector->face(), "MOVIEINFO");
    EXPECT_EQ(inspector->window()->windowTitle(), "Movie Info");
    // The movie face takes no placement marks...
    select({1});
    inspector->setPlacementInfoNeedsUpdate(true);
    inspector->updateIfNeeded();
    EXPECT_EQ(inspector->face(), "MOVIEINFO");
    // ...and the placement face no movie marks.
    inspector->showPlacementInfo();
    inspector->updateIfNeeded();
    ASSERT_EQ(inspector->face(), "PLACEMENTINFO");
    document->setMovieFrameRate(24);
    inspector->updateIfNeeded();
    EXPECT_EQ(inspector->face(), "PLACEMENTINFO");
    // Both marked at once: the movie face wins.
    select({});
    inspector->setPlacementInfoNeedsUpdate(true);
    inspector->updateIfNeeded();
    ASSERT_EQ(inspector->face(), "EMPTY");
    inspector->setPlacementInfoNeedsUpdate(true);
    inspector->setMovieInfoNeedsUpdate(true);
    inspector->updateIfNeeded();
    EXPECT_EQ(inspector->face(), "MOVIEINFO");
    EXPECT_EQ(control("movieFrameRate")->text(), "24");
}

// Width and height edits multiply the matrix by typed size / bounds size: 200 over 100 gives 2,
// and the translation stays 0. Position edits add the typed value less the bounds origin: 30 - 10
// moves by 20. Sizes below 1 are raised to 1 before the division, so 0.5, -3 and -1e9 all give 1 /
// 50 = 0.02 for the height. The range check looks at the raised size, which is why -1e9 is
// accepted.
TEST_F(InspectorTest, GeometryEditsScaleAboutTheOriginAndMoveByTheBoundsOrigin) {
    struct Case {
        const char *field;
        QString text;
        // A refused entry puts the old number back, whereas one too close to the current value,
        // such as 100.004, stays in the field as typed although the placement is unchanged.
        QString shown; // the field afterwards
        // The order is m11, m12, m21, m22 and then the translation in pixels. In the file's units
        // scale and translation must stay below 2^30: 16383 * 65536 fits and 16384 * 65536 is
        // exactly 2^30, while 50000000 pixels are 10^9 twips and 59999990 pixels are about 1.2 *
        // 10^9.
        AffineTransformStruct matrix;
        bool recorded;
    } cases[] = {
        {"wTextField", "200", "200", {2, 0, 0, 1, 0, 0}, true},
        {"xTextField", "30", "30", {1, 0, 0, 1, 20, 0}, true},
        {"hTextField", "0.5", "1", {1, 0, 0, 0.02f, 0, 0}, true},
        {"hTextField", "-3", "1", {1, 0, 0, 0.02f, 0, 0}, true},
        {"wTextField", "100", "100", {1, 0, 0, 1, 0, 0}, false},
        {"wTextField", "100.004", "100.004", {1, 0, 0, 1, 0, 0}, false},
        {"yTextField", "20.001", "20.001", {1, 0, 0, 1, 0, 0}, false},
        // The largest scale and translation the writer can encode, and just past them.
        {"wTextField", "1638300", "1638300", {16383, 0, 0, 1, 0, 0}, true},
        {"wTextField", "1638400", "100", {1, 0, 0, 1, 0, 0}, false},
        {"hTextField", "-1e9", "1", {1, 0, 0, 0.02f, 0, 0}, true},
        {"xTextField", "50000010", "50000010", {1, 0, 0, 1, 50000000, 0}, true},
        {"xTextField", "60000000", "10", {1, 0, 0, 1, 0, 0}, false},
        {"yTextField", "-1e30", "20", {1, 0, 0, 1, 0, 0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString(c.field) + " " + c.text).toStdString());
        VRNDocument *document = openMovie(twoInstances());
        auto place = showRectangle();
        auto *field = control(c.field);
        type(field, c.text);
        EXPECT_EQ(field->text(), c.shown);
        AffineTransform expected(c.matrix);
        AffineTransform actual = place->transform().value_or(AffineTransform());
        EXPECT_TRUE(actual.isEqualToTransform(expected)) << actual;
        EXPECT_EQ(document->undoManager().canUndo(), c.recorded);
        EXPECT_EQ(place->placeFlagHasMatrix(), c.recorded);
    }
}

// Width scales the column m11 and m21, height the column m12 and m22. With a width of 0 there is
// no ratio to scale by, so typing 40 leaves m11 = 1 and m21 = 0.25. The height goes from 50 to
// 100, a factor of 2, which turns m12 from 0.5 into 1 and m22 from 1 into 2.
TEST_F(InspectorTest, ASideWithoutExtentKeepsItsColumn) {
    openMovie(twoInstances());
    auto place = showRectangle();
    place->setTransform(AffineTransform(1, 0.5f, 0.25f, 1, 0, 0));
    place->setBounds(Rect(10, 20, 0, 50));
    type(control("wTextField"), "40");
    type(control("hTextField"), "100");
    AffineTransformStruct m = place->transform()->transformStruct();
    EXPECT_EQ(m.m11, 1);
    EXPECT_EQ(m.m21, 0.25f);
    EXPECT_EQ(m.m12, 1);
    EXPECT_EQ(m.m22, 2);
}

TEST_F(InspectorTest, ColourEditsReadTheLeadingIntegerAndShowPercent) {
    VRNDocument *document = openMovie(twoInstances());
    auto place = showRectangle();
    // Leaving an untouched field changes nothing for a placement without a colour transform.
    emit control("addRTextField")->editingFinished();
    EXPECT_FALSE(document->undoManager().canUndo());

    // Factors are typed as percentages and stored as fractions, so 50 becomes 0.5. The edit
    // creates the missing colour transform, in which the green factor starts at the neutral 1.
    type(control("multRTextField"), "50");
    ASSERT_TRUE(place->colorTransform());
    EXPECT_EQ(place->colorTransform()->rMult(), 0.5f);
    EXPECT_EQ(place->colorTransform()->gMult(), 1.0f);
    EXPECT_TRUE(place->placeFlagHasColorTransform());
    inspector->setPlacementInfoNeedsUpdate(true);
    inspector->updateIfNeeded();
    EXPECT_EQ(control("multRTextField")->text(), "50%");
    EXPECT_EQ(control("multGTextField")->text(), "100%");

    // "50%" reads as 50: nothing changed.
    emit control("multRTextField")->editingFinished();
    type(control("addBTextField"), "-20");
    EXPECT_EQ(place->colorTransform()->bAdd(), -20);
    EXPECT_EQ(place->colorTransform()->rMult(), 0.5f);

    // Two calls match the two edits, red factor and added blue; a step recorded for leaving the
    // field with "50%" would still be there in the last check. The first edit created the colour
    // transform, so undoing it removes the transform altogether.
    document->undo();
    document->undo();
    EXPECT_FALSE(place->colorTransform());
    EXPECT_FALSE(place->placeFlagHasColorTransform());
    EXPECT_FALSE(document->undoManager().canUndo());
}

// A move record without a matrix keeps the one already in force at its depth, so changing the
// placement alone would shift the instance in the second frame too. The edit therefore writes the
// old matrix into that move. Here 30 - 10 = 20 is added to the translation of 5: the placement
// gets 25 and the move gets 5, so the second frame looks as before.
TEST_F(InspectorTest, TheNextMoveKeepsTheOldMatrixAndUndoRunsTheRuleBack) {
    VRNDocument *document = openMovie({rectangleShape(1, Rect(10, 20, 100, 50), Fill{}),
                                       placeObject2(1, 1, translation(5, 0)), showFrame(), bareMove(1)},
                                      8, 2);
    auto place = showRectangle();
    auto next = std::dynamic_pointer_cast<PlaceObject>(window->currentTimeline()->nextObject(place.get()));
    ASSERT_TRUE(next);
    ASSERT_FALSE(next->placeFlagHasMatrix());

    type(control("xTextField"), "30");
    EXPECT_TRUE(place->transform()->isEqualToTransform(translation(25, 0)));
    EXPECT_TRUE(next->placeFlagHasMatrix());
    EXPECT_TRUE(next->transform()->isEqualToTransform(translation(5, 0)));

    // One undo takes back both records, as they were changed in a single step. The move loses the
    // matrix it was given and depends on the placement again.
    document->undo();
    EXPECT_TRUE(place->transform()->isEqualToTransform(translation(5, 0)));
    EXPECT_TRUE(next->placeFlagMove());
    EXPECT_FALSE(next->placeFlagHasMatrix());
    document->redo();
    EXPECT_TRUE(place->transform()->isEqualToTransform(translation(25, 0)));
    EXPECT_TRUE(next->placeFlagHasMatrix());
}

TEST_F(InspectorTest, UndoInThePanelUndoesTheMainDocument) {
    VRNDocument *document = openMovie(twoInstances());
    auto place = showRectangle();
    type(control("xTextField"), "30");
    ASSERT_TRUE(place->placeFlagHasMatrix());
    inspector->window()->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == inspector->window(); }));
    QTest::keyClick(inspector->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(place->transform());
    EXPECT_FALSE(place->placeFlagHasMatrix());
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(InspectorTest, TheMovieFaceEditsTheHeaderThroughTheDocument) {
    VRNDocument *document = openMovie({backgroundColor(), showFrame()}, 5);
    SWFMovie &movie = *document->mainMovie();
    inspector->showMovieInfo();
    inspector->updateIfNeeded();
    EXPECT_EQ(control("movieWidth")->text(), "550");
    EXPECT_EQ(control("movieFrameRate")->text(), "12");
    QComboBox *versions = control<QComboBox>("movieVersion");
    // The list starts at the version the file was opened with, so index 2 stands for 5 + 2 = 7. It
    // still starts there after the movie has become version 7, which is why index 0 leads back to
    // 5 further down.
    ASSERT_EQ(versions->count(), 5);
    EXPECT_EQ(versions->itemText(0), "Zezaz Player 5");
    EXPECT_EQ(versions->itemText(4), "Zezaz Player 9");
    EXPECT_EQ(versions->currentIndex(), 0);
    // Compressed files came with version 6, so a version 5 movie cannot have the option.
    EXPECT_FALSE(control<QCheckBox>("movieOptionCompress")->isEnabled());
    EXPECT_TRUE(control<QToolButton>("movieBackgroundColor")->isEnabled());

    versions->setCurrentIndex(2);
    emit versions->activated(2);
    EXPECT_EQ(movie.version(), 7);
    EXPECT_TRUE(control<QCheckBox>("movieOptionCompress")->isEnabled());
    inspector->updateIfNeeded();
    control<QCheckBox>("movieOptionCompress")->click();
    EXPECT_TRUE(movie.shouldCompress());
    versions->setCurrentIndex(0);
    emit versions->activated(0);
    EXPECT_FALSE(control<QCheckBox>("movieOptionCompress")->isEnabled());
    EXPECT_EQ(movie.version(), 5);
    inspector->updateIfNeeded();
    EXPECT_FALSE(control<QCheckBox>("movieOptionCompress")->isEnabled());

    inspector->colorPanel()->setCurrentColor(QColor(255, 0, 0));
    inspector->colorPanel()->accept();
    EXPECT_EQ(movie.backgroundColor(), (Color{1, 0, 0, 1}));
    type(control("movieWidth"), "640px");
    EXPECT_EQ(movie.size(), (Size{640, 400}));

    // Every edit is its own step, undone through the same setters.
    for (int i = 0; i < 5; ++i)
        document->undo();
    EXPECT_EQ(movie.version(), 5);
    EXPECT_FALSE(movie.shouldCompress());
    EXPECT_EQ(movie.size(), (Size{550, 400}));
    EXPECT_EQ(movie.backgroundColor(), (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(InspectorTest, ValuesTheFileFormatCannotHoldAreRefused) {
    // The limits come from the size of the fields in the file. Colour factors and added amounts
    // have 15 signed bits, which is -16384 to 16383. Factors count in 1/256, so 6400 percent is 64
    // * 256 = 16384 and one too many, while -6400 percent is exactly -16384 and fits. The frame
    // rate is an 8.8 fixed-point number and must stay below 256.
    struct Case {
        const char *field;
        QString text;
        // Judged by the undo step. A valid case must differ from the number already shown, since
        // an unchanged value records no step either and would look like a refusal.
        bool accepted;
    } cases[] = {
        {"movieWidth", "1", true},
        {"movieWidth", "0", false},
        {"movieWidth", "-5", false},
        {"movieHeight", "53687088", true},
        // 53687091 pixels is 53687092 in single precision, past 2^30 - 1 twips.
        {"movieHeight", "53687091", false},
        {"movieFrameRate", "255.99", true},
        {"movieFrameRate", "256", false},
        {"movieFrameRate", "-1", false},
        {"movieFrameRate", "0", true},
        {"movieFrameRate", "1e40", false},
        {"multRTextField", "6399", true},
        {"multRTextField", "6400", false},
        {"multGTextField", "-6400", true},
        {"multBTextField", "-6401", false},
        {"multATextField", "99999999999", false},
        {"addATextField", "16383", true},
        {"addRTextField", "16384", false},
        {"addGTextField", "-16384", true},
        {"addBTextField", "-16385", false},
        // Text that does not start with a number.
        {"movieFrameRate", "abc", false},
        {"movieFrameRate", "", false},
        {"movieWidth", "wide", false},
        {"movieHeight", "-", false},
        {"xTextField", "abc", false},
        {"wTextField", "", false},
        {"hTextField", "tall", false},
        {"multRTextField", "full", false},
        {"addATextField", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString(c.field) + " " + c.text).toStdString());
        VRNDocument *document = nullptr;
        if (QString(c.field).startsWith("movie")) {
            document = openMovie({showFrame()});
            inspector->showMovieInfo();
            inspector->updateIfNeeded();
        } else {
            document = openMovie(twoInstances());
            showRectangle();
        }
        auto *field = control(c.field);
        QString before = field->text();
        type(field, c.text);
        EXPECT_EQ(document->undoManager().canUndo(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(field->text(), before);
        }
    }
}

// The list runs from the version of the file up to 9. A file beyond that offers its own version
// alone, so the current entry is index 0 in all three cases.
TEST_F(InspectorTest, ThePopUpRunsFromTheMovieOwnVersionAndAMovieWithoutBackgroundHasNoWell) {
    struct Case {
        int version;
        QStringList items;
    } cases[] = {
        {8, {"Zezaz Player 8", "Zezaz Player 9"}},
        {9, {"Zezaz Player 9"}},
        {10, {"Zezaz Player 10"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        openMovie({showFrame()}, c.version);
        inspector->showMovieInfo();
        inspector->updateIfNeeded();
        QStringList items;
        for (int i = 0; i < control<QComboBox>("movieVersion")->count(); ++i)
            items.push_back(control<QComboBox>("movieVersion")->itemText(i));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(control<QComboBox>("movieVersion")->currentIndex(), 0);
        EXPECT_FALSE(control<QToolButton>("movieBackgroundColor")->isEnabled());
    }
}

// Leading spaces and a sign are allowed, and reading stops at the first character that does not
// fit. The integer reader therefore takes 1 from "1e3" and nothing from ".5", where the float
// reader gets 1000 and 0.5. Integers out of range end at INT_MAX or INT_MIN and do not wrap.
TEST(InspectorFields, NumbersAreReadFromTheLeadingText) {
    // None: the text does not start with a number.
    struct Case {
        QString text;
        std::optional<int> intValue;
        std::optional<float> floatValue;
    } cases[] = {
        {"50%", 50, 50},
        {" -12abc", -12, -12},
        {"2.75", 2, 2.75f},
        {".5", std::nullopt, 0.5f},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" -", std::nullopt, std::nullopt},
        {"x12", std::nullopt, std::nullopt},
        {"99999999999", INT_MAX, 1e11f},
        {"-99999999999", INT_MIN, -1e11f},
        {"1e3", 1, 1000},
        {"+7", 7, 7},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e-60", 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VRNPlacementInspectorController::intValue(c.text), c.intValue);
        EXPECT_EQ(VRNPlacementInspectorController::floatValue(c.text), c.floatValue);
    }
    // Overflow gives infinity and not an empty result, so a caller still has to refuse it, as the
    // frame rate field does with 1e40. Falling back to 0 makes an empty result fail the check.
    EXPECT_TRUE(std::isinf(VRNPlacementInspectorController::floatValue("1e50").value_or(0)));
}

// A placement record says in its flags which parts follow, so a matrix or colour transform without
// its flag would be lost in saving. Reading the file again shows that the edits set both.
TEST_F(InspectorTest, EditsOfAPlacementWithoutMatrixOrColourSurviveSaveAndReload) {
    VRNDocument *document = openMovie(twoInstances());
    auto place = showRectangle();
    ASSERT_FALSE(place->placeFlagHasMatrix());
    ASSERT_FALSE(place->placeFlagHasColorTransform());
    type(control("xTextField"), "30");
    type(control("multRTextField"), "50");
    type(control("addGTextField"), "12");
    document->saveDocument();
    EXPECT_TRUE(interaction.alerts.empty());

    auto reread = loadMovie(readFileBytes(document->filePath().toStdString()));
    ASSERT_TRUE(reread);
    const auto &list = reread->displayListAtIndex(0, true);
    auto saved = std::find_if(list.begin(), list.end(), [](const auto &entry) {
        return std::dynamic_pointer_cast<PlaceObject>(entry->object())->depth() == 1;
    });
    ASSERT_NE(saved, list.end());
    auto placed = std::dynamic_pointer_cast<PlaceObject>((*saved)->object());
    ASSERT_TRUE(placed->transform());
    EXPECT_TRUE(placed->transform()->isEqualToTransform(translation(20, 0))) << *placed->transform();
    ASSERT_TRUE(placed->colorTransform());
    // The exact comparison holds because 0.5 is 128 / 256 and so has an exact form in the file.
    EXPECT_EQ(placed->colorTransform()->rMult(), 0.5f);
    EXPECT_EQ(placed->colorTransform()->gAdd(), 12);
}

} // namespace

// The settings: defaults, clicks in the window, what is written at quit, and the change notification.

#include "AppTestSupport.h"

#include "app/document/VRNWindowController.h"
#include "app/shell/SettingsUserDefaults.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/stage/VRNStageView.h"
#include "platform/NotificationCenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

// These six are on by default. The document version is checked on its own, as it is a number with
// the default 0.
const std::vector<std::string> switches = {"DisplayFirstFrame", "DisplayBoundingBox",       "EnableShapeTween",
                                           "EnableMaskLayer",   "ConvertStaticTextToShape", "DecompileActions"};

// ASSERT_NE cannot be used in a function that returns a value, so a missing widget records a
// failure here and null goes to the caller.
template <typename Widget> Widget *control(VRNPreferencesController &controller, const char *name) {
    auto *widget = controller.window()->findChild<Widget *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace

// A key in the store stands for a choice that differs from the default, so showing the window and
// saving must leave the store without any of the switches. An unknown key reads as no value, not
// as some default.
TEST(Preferences, EmptyDefaultsReadTheDefaultsAndAnUnchangedQuitWritesNothing) {
    MemoryUserDefaults store;
    VRNPreferencesController controller(store);
    for (const std::string &key : switches)
        EXPECT_EQ(controller.objectForKey(key), PreferenceValue(true)) << key;
    EXPECT_EQ(controller.objectForKey("ZezazDocumentVersion"), PreferenceValue(0));
    EXPECT_EQ(controller.objectForKey("NoSuchSetting"), std::nullopt);
    controller.showWindow(nullptr);
    for (const char *name : {"displayFirstFrameButton", "decompileActionsButton"})
        EXPECT_TRUE(control<QCheckBox>(controller, name)->isChecked());
    controller.saveDefaults();
    for (const std::string &key : switches)
        EXPECT_EQ(store.objectForKey(key), std::nullopt);
}

// A choice takes effect in the controller at once, while the store is checked after saveDefaults.
// The bounding box is switched off and on again, so it is back at its default and isn't written;
// the mask layer and the version are.
TEST(Preferences, ClicksApplyAtOnceAndOnlyDifferencesAreStored) {
    MemoryUserDefaults store;
    VRNPreferencesController controller(store);
    controller.showWindow(nullptr);
    QCheckBox *box = control<QCheckBox>(controller, "displayBoundingBoxButton");
    box->click();
    EXPECT_EQ(controller.objectForKey("DisplayBoundingBox"), PreferenceValue(false));
    box->click();
    EXPECT_EQ(controller.objectForKey("DisplayBoundingBox"), PreferenceValue(true));
    control<QCheckBox>(controller, "enableMaskLayerButton")->click();
    QComboBox *version = control<QComboBox>(controller, "zezazDocumentVersionPopUpButton");
    version->setCurrentIndex(2);
    emit version->activated(2);
    EXPECT_EQ(controller.objectForKey("ZezazDocumentVersion"), PreferenceValue(2));
    controller.saveDefaults();
    EXPECT_EQ(store.objectForKey("DisplayBoundingBox"), std::nullopt);
    EXPECT_EQ(store.objectForKey("EnableMaskLayer"), UserDefaults::Value(false));
    EXPECT_EQ(store.objectForKey("ZezazDocumentVersion"), UserDefaults::Value(2));
}

TEST(Preferences, TheVersionIsStoredInTheSettingsFileAndReadBack) {
    SettingsUserDefaults settings;
    // The settings file outlives the test, so the key is removed before and after; a value left by
    // an earlier run could otherwise hide a failed save.
    settings.removeObjectForKey("ZezazDocumentVersion");
    {
        VRNPreferencesController controller(settings);
        controller.showWindow(nullptr);
        // The index of the list isn't changed here. The stored number comes from the signal's
        // argument and is a position in the list, not a version.
        emit control<QComboBox>(controller, "zezazDocumentVersionPopUpButton")->activated(2);
        controller.saveDefaults();
    }
    settings.synchronize();
    EXPECT_EQ(QSettings().value("ZezazDocumentVersion").toInt(), 2);
    EXPECT_EQ(VRNPreferencesController(settings).objectForKey("ZezazDocumentVersion"), PreferenceValue(2));
    settings.removeObjectForKey("ZezazDocumentVersion");
}

TEST(Preferences, RevertToDefaultShowsAndAppliesTheDefaultsAndClearsTheStore) {
    MemoryUserDefaults store;
    store.setBool("DisplayFirstFrame", false);
    store.setString("EnableShapeTween", "false"); // as a settings file gives it back
    store.setInteger("ZezazDocumentVersion", 3);
    VRNPreferencesController controller(store);
    EXPECT_EQ(controller.objectForKey("DisplayFirstFrame"), PreferenceValue(false));
    EXPECT_EQ(controller.objectForKey("EnableShapeTween"), PreferenceValue(false));
    EXPECT_EQ(controller.objectForKey("ZezazDocumentVersion"), PreferenceValue(3));
    controller.showWindow(nullptr);
    control<QPushButton>(controller, "revertToDefaultButton")->click();
    EXPECT_TRUE(control<QCheckBox>(controller, "displayFirstFrameButton")->isChecked());
    EXPECT_EQ(control<QComboBox>(controller, "zezazDocumentVersionPopUpButton")->currentIndex(), 0);
    EXPECT_EQ(controller.preferences(), VRNPreferencesController::defaultValues());
    // Saving has to remove the old keys: merely skipping values equal to the default would leave
    // the earlier choices in the store, and the next controller would read them again.
    controller.saveDefaults();
    for (const char *key : {"DisplayFirstFrame", "EnableShapeTween", "ZezazDocumentVersion"})
        EXPECT_EQ(store.objectForKey(key), std::nullopt) << key;
}

// Only the display switch posts; the change of version and the revert that follow it add nothing,
// so the count stays at 1.
TEST(Preferences, AClickPostsOneNotificationBeforeTheCommit) {
    MemoryUserDefaults store;
    VRNPreferencesController controller(store);
    controller.showWindow(nullptr);
    std::vector<std::optional<PreferenceValue>> seen;
    auto &center = NotificationCenter::defaultCenter();
    auto token = center.addObserver(
        VRNPreferencesController::DisplayPreferencesDidChangeNotification,
        [&](const Notification &) { seen.push_back(controller.objectForKey("DisplayFirstFrame")); }, &controller);
    control<QCheckBox>(controller, "displayFirstFrameButton")->click();
    emit control<QComboBox>(controller, "zezazDocumentVersionPopUpButton")->activated(1);
    control<QPushButton>(controller, "revertToDefaultButton")->click();
    center.removeObserver(token);
    ASSERT_EQ(seen.size(), 1u);
    // An observer that reads the setting inside the callback gets the value from before the click,
    // so it has to read later, for instance when it next paints.
    EXPECT_EQ(seen[0], PreferenceValue(true)); // still the old value
}

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Adds 1 for a paint event and 0 for others. Returning false passes the event on, so the
    // widget still paints.
    bool eventFilter(QObject *, QEvent *event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class PreferencesRedrawTest : public AppTest {};

} // namespace

TEST_F(PreferencesRedrawTest, EveryOpenStageRepaintsOnceWhenADisplayPreferenceChanges) {
    std::vector<VRNStageView *> stages;
    for (const char *name : {"one.swf", "two.swf"}) {
        VRNDocument *document = open(writeFile(name, fwsMovie({kShowFrame, kEnd})));
        ASSERT_NE(document, nullptr);
        stages.push_back(static_cast<VRNWindowController *>(document->window())->stageView());
    }
    // The first paints of the new windows have to be over before counting starts; the same wait
    // follows the opening of the preferences window.
    QTest::qWait(50);
    MemoryUserDefaults store;
    VRNPreferencesController controller(store);
    controller.showWindow(nullptr);
    QTest::qWait(50);
    for (const char *box : {"displayBoundingBoxButton", "displayFirstFrameButton"}) {
        SCOPED_TRACE(box);
        // New counters on each pass start from 0, and their destruction at the end of the pass
        // takes the event filters off again.
        PaintCounter first(stages[0]), second(stages[1]);
        control<QCheckBox>(controller, box)->click();
        QTest::qWait(50);
        // Exactly one paint shows that the change reached this stage and that its repaint requests
        // were merged into a single event.
        EXPECT_EQ(first.paints, 1);
        EXPECT_EQ(second.paints, 1);
    }
    controller.cancel();
}

TEST(Preferences, TheSharedControllerIsTheReadAccessBelowTheViewer) {
    EXPECT_EQ(PreferencesAccess::shared(), &VRNPreferencesController::sharedPreferencesController());
    EXPECT_EQ(PreferencesAccess::shared()->objectForKey("EnableShapeTween"),
              VRNPreferencesController::valueForKey("EnableShapeTween"));
}

// The values are read through a second object after synchronize, so they come from the shared
// settings and not from the first object's own state. The umlaut checks that text beyond ASCII
// survives.
TEST(UserDefaultsOverSettings, TypedValuesComeBackAsTheirTypes) {
    SettingsUserDefaults settings;
    settings.setBool("test/flag", true);
    settings.setInteger("test/number", -12);
    settings.setString("test/text", "Fünf");
    settings.synchronize();
    SettingsUserDefaults again;
    EXPECT_TRUE(again.boolForKey("test/flag"));
    EXPECT_EQ(again.integerForKey("test/number"), -12);
    EXPECT_EQ(again.stringForKey("test/text"), "Fünf");
    EXPECT_FALSE(again.boolForKey("test/missing"));
    again.removeObjectForKey("test/flag");
    EXPECT_EQ(again.objectForKey("test/flag"), std::nullopt);
    // Removing the group also takes the number and the text stored below it.
    QSettings().remove("test");
}

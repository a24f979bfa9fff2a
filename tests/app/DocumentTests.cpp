// The document's load with its progress, the movie edits with undo, and revert.

#include "AppTestSupport.h"

#include "app/document/VRNWindowController.h"
#include "app/shell/InfoPlist.h"
#include "app/shell/VRNProgressPanelController.h"
#include "model/SWFSymbol.h"
#include "model/io/DataExtensions.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <optional>
#include <sstream>

namespace {

// The progress panel's values during one load, and whether it closed.
struct ProgressLog {
    // Values are kept in the order they were reported, so a test can check the first, the last or
    // the exact sequence.
    std::vector<double> values;
    int closes = 0;
    QMetaObject::Connection a, b;
    // Listens to the shared panel from construction on, so the log must be created before the load
    // it is meant to record.
    ProgressLog() {
        auto &panel = VRNProgressPanelController::sharedProgressController();
        a = QObject::connect(&panel, &VRNProgressPanelController::valueChanged,
                             [this](double v) { values.push_back(v); });
        b = QObject::connect(&panel, &VRNProgressPanelController::closed, [this] { ++closes; });
    }
    // The handlers capture this log, and the panel outlives it. Without disconnecting, the next
    // load would write into a destroyed object.
    ~ProgressLog() {
        QObject::disconnect(a);
        QObject::disconnect(b);
    }
};

// Builds the compressed form from the plain one. The first eight bytes stay uncompressed and only
// the signature letter changes, so the length field still gives the size of the unpacked movie.
// Everything after them is replaced by its deflated form.
Bytes cwsMovie(const std::vector<TestRecord> &records) {
    Bytes fws = fwsMovie(records);
    Bytes body(fws.begin() + 8, fws.end());
    auto packed = deflateWithLevel(body, 9, false);
    Bytes out(fws.begin(), fws.begin() + 8);
    out[0] = 'C';
    out.insert(out.end(), packed->begin(), packed->end());
    return out;
}

// Puts 16 bytes before the movie and 40 after it, so neither the start nor the end of the data is
// that of the movie and the loader has to find it inside.
Bytes embedded(const Bytes &movie) {
    Bytes out = fromHex("4d 5a 90 00 03 00 00 00 04 00 00 00 ff ff 00 00");
    out.insert(out.end(), movie.begin(), movie.end());
    out.insert(out.end(), 40, 0x5a);
    return out;
}

} // namespace

class DocumentLoadTest : public AppTest {};

TEST_F(DocumentLoadTest, LoadsByTypeAndReportsProgress) {
    // There are two show-frame records here, yet the test below expects a frame count of 1,
    // because the count comes from the header and not from the records.
    const Bytes twoFrames = fwsMovie({kShowFrame, emptySprite(5), kShowFrame, kEnd});
    // The flag loads says whether a movie results, and panel whether progress was shown at all.
    // Data refused at the outset must not make the panel appear even briefly.
    struct Case {
        const char *name;
        QString type;
        Bytes data;
        bool loads;
        bool panel;
    } cases[] = {
        // An authoring document is refused before anything is read, even when it holds a movie.
        {"fla", DocumentController::FLAType, twoFrames, false, false},
        {"fws", DocumentController::SWFType, twoFrames, true, true},
        {"cws", DocumentController::SWFType, cwsMovie({kShowFrame, emptySprite(5), kShowFrame, kEnd}), true, true},
        {"embedded", DocumentController::ProjectorType, embedded(twoFrames), true, true},
        {"no movie", DocumentController::SWFType, fromHex("4d 5a 90 00 03 00 00 00 04 00 00 00"), false, false},
        {"no movie inside", DocumentController::ProjectorType, Bytes(64, 0x41), false, false},
        {"too short", DocumentController::SWFType, fromHex("46 57 53 06"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The document is created directly, not through the controller, so the result is that of
        // the load alone, without windows or alerts.
        VRNDocument document;
        ProgressLog log;
        EXPECT_EQ(document.loadDataRepresentation(toQByteArray(c.data), c.type), c.loads);
        EXPECT_EQ(document.mainMovie() != nullptr, c.loads);
        EXPECT_EQ(!log.values.empty(), c.panel);
        // The panel must close exactly once for each load that showed it. It is shared, so one
        // left open would also disturb the next case.
        EXPECT_EQ(log.closes, c.panel ? 1 : 0);
        EXPECT_FALSE(VRNProgressPanelController::sharedProgressController().isVisible());
        if (c.loads) {
            EXPECT_EQ(document.mainMovie()->frameCount(), 1); // as the header says
            EXPECT_EQ(document.mainMovie()->library().count(5), 1u);
            EXPECT_EQ(log.values.front(), 10);
            EXPECT_LE(log.values.back(), 100);
        }
    }
}

TEST_F(DocumentLoadTest, OneEndTagShowsTenThenHundredAndCloses) {
    VRNDocument document;
    ProgressLog log;
    ASSERT_TRUE(document.loadDataRepresentation(toQByteArray(fwsMovie({kEnd})), DocumentController::SWFType));
    // The exact sequence is checked: 10 at the start and 100 at the end, with no steps between for
    // a single record.
    EXPECT_EQ(log.values, (std::vector<double>{10, 100}));
    EXPECT_EQ(log.closes, 1);
    EXPECT_TRUE(document.mainMovie()->library().empty());
}

TEST_F(DocumentLoadTest, OpensFilesByExtensionAndTellsWhyNot) {
    QString swf = writeFile("movie.swf", fwsMovie({kShowFrame, kEnd}));
    QString fla = writeFile("movie.fla", fwsMovie({kShowFrame, kEnd}));
    QString junk = writeFile("junk.swf", Bytes(32, 0x20));
    VRNDocument *document = open(swf);
    ASSERT_NE(document, nullptr);
    // Qt replaces the "[*]" in a window title with the mark for unsaved changes, so it belongs to
    // the title but not to the display name.
    EXPECT_EQ(document->window()->windowTitle(), "movie.swf[*]");
    EXPECT_EQ(document->displayName(), "movie.swf");
    // Opening it again brings the same document forward.
    EXPECT_EQ(open(swf), document);
    EXPECT_TRUE(interaction.alerts.empty());
    // Each of the three failures gives null and exactly one alert, in this order. The alerts are
    // checked by index below.
    EXPECT_EQ(open(fla), nullptr);
    EXPECT_EQ(open(junk), nullptr);
    EXPECT_EQ(open(folder.filePath("gone.swf")), nullptr);
    ASSERT_EQ(interaction.alerts.size(), 3u);
    EXPECT_TRUE(interaction.alerts[0].headline.contains("movie.fla"));
    EXPECT_TRUE(interaction.alerts[1].headline.contains("junk.swf"));
    // Failed files leave no document behind, and the last one opened successfully stays at the
    // front of the recent list.
    EXPECT_EQ(DocumentController::sharedDocumentController().documents().size(), 1u);
    EXPECT_EQ(DocumentController::sharedDocumentController().recentDocuments().front(),
              QFileInfo(swf).absoluteFilePath());
}

TEST_F(DocumentLoadTest, EachFailureNamesItsReasonOnTheWindowItWasAskedFrom) {
    VRNDocument *shown = open(writeFile("shown.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_NE(shown, nullptr);
    shown->showWindows();
    // Alerts are attached to the active window, so the test waits until this window is active
    // before it provokes any.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == shown->window(); }));
    // A directory with a movie's extension: the path exists, but its contents cannot be read as a
    // file. It must give another reason than a missing file.
    QDir(folder.path()).mkdir("folder.swf");
    Bytes cutHeader = fwsMovie({kShowFrame, kEnd});
    // Ten bytes keep the eight-byte start of the header and two more, so the signature is
    // recognised but the rest is missing. The compressed movie below is cut at the same size,
    // which leaves two bytes of its deflated stream.
    cutHeader.resize(10);
    Bytes cutCompressed = cwsMovie({kShowFrame, kEnd});
    cutCompressed.resize(10);
    Bytes lzma = fwsMovie({kShowFrame, kEnd});
    // Only the signature letter changes and the body stays uncompressed, so the reason has to come
    // from the signature and not from a failed decompression.
    lzma[0] = 'Z';
    const std::string_view text = "just some text";
    struct Case {
        const char *name;
        std::optional<Bytes> data; // none: no such file
        QString reason;
    } cases[] = {
        {"gone.swf", std::nullopt, "There is no such file"},
        {"folder.swf", std::nullopt, "cannot be read"},
        {"text.swf", Bytes(text.begin(), text.end()), "no SWF movie"},
        {"lzma.swf", lzma, "LZMA"},
        {"cut.swf", cutHeader, "cut short"},
        {"cut-compressed.swf", cutCompressed, "cut short"},
        {"movie.fla", fwsMovie({kShowFrame, kEnd}), localizedString("FLARefusedMessage")},
        {"inside.exe", Bytes(64, 0x41), "no movie was found inside it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The alerts add up over the loop, so they are cleared to let each case count its own.
        interaction.alerts.clear();
        // A case without data writes nothing and only names the path, which is how the missing
        // file and the directory are reached.
        QString path = c.data ? writeFile(c.name, *c.data) : folder.filePath(c.name);
        EXPECT_EQ(open(path), nullptr);
        ASSERT_EQ(interaction.alerts.size(), 1u);
        const auto &alert = interaction.alerts[0];
        EXPECT_EQ(alert.headline, localizedString("OpenFailureMessage").arg(c.name));
        EXPECT_TRUE(alert.reason.contains(c.reason)) << alert.reason.toStdString();
        // A failed open has no window of its own, so the alert belongs to the window that was
        // active.
        EXPECT_EQ(alert.parent, shown->window());
    }
}

TEST_F(DocumentLoadTest, AMovieCutShortOpensWithWhatWasReadAndSaysHowMuchOnce) {
    // Sprite 5 comes first and 34 more sprites follow, so a cut at the end leaves it readable in
    // every case.
    std::vector<TestRecord> records{emptySprite(5), kShowFrame};
    for (int id = 6; id < 40; ++id)
        records.push_back(emptySprite(id));
    records.push_back(kShowFrame);
    records.push_back(kEnd);
    const Bytes whole = fwsMovie(records);
    Bytes cut = whole;
    // Only the tail is dropped. The header still declares the full length, and that difference is
    // what the notice reports.
    cut.resize(whole.size() - 6);
    Bytes noEnd = fwsMovie({emptySprite(5), kShowFrame});
    struct Case {
        const char *name;
        Bytes data;
        bool notice;
    } cases[] = {
        {"whole.swf", whole, false},
        {"cut.swf", cut, true},
        {"cut-compressed.swf", cwsMovie(records), true},
        // Every declared byte is there: a movie without an End record is no cut movie.
        {"no-end.swf", noEnd, false},
    };
    // The compressed movie loses its stream's last bytes.
    cases[2].data.resize(cases[2].data.size() - 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        interaction.alerts.clear();
        // Unlike a damaged header, a missing tail does not stop the document from opening.
        VRNDocument *document = open(writeFile(c.name, c.data));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->mainMovie()->library().count(5), 1u);
        ASSERT_EQ(interaction.alerts.size(), c.notice ? 1u : 0u);
        if (!c.notice)
            continue;
        const auto &alert = interaction.alerts[0];
        EXPECT_EQ(alert.headline, QStringLiteral("The movie “%1” is cut short.").arg(c.name));
        // The declared size is that of the unpacked movie, for the compressed case too, since
        // cwsMovie() keeps the length field. It is formatted with the locale because the notice
        // shows it that way.
        QString declared = QLocale().toString(qulonglong(whole.size()));
        EXPECT_TRUE(alert.reason.contains(" of the " + declared + " bytes")) << alert.reason.toStdString();
        // This time the document did open, so the notice belongs to its own window.
        EXPECT_EQ(alert.parent, document->window());
        // Opening it again brings the window forward without a second notice.
        EXPECT_EQ(open(folder.filePath(c.name)), document);
        EXPECT_EQ(interaction.alerts.size(), 1u);
    }
}

class DocumentEditTest : public AppTest {
protected:
    // A failed assertion in SetUp keeps the test body from running, so the tests can use both
    // pointers without checking them.
    void SetUp() override {
        AppTest::SetUp();
        // A background colour and one definition, for the edits that need them.
        document = open(writeFile("edit.swf", fwsMovie({{9, fromHex("ff 00 00")}, emptySprite(5), kShowFrame, kEnd})));
        ASSERT_NE(document, nullptr);
        symbol = dynamic_cast<SWFSymbol *>(document->mainMovie()->symbolWithID(5));
        ASSERT_NE(symbol, nullptr);
    }
    VRNDocument *document = nullptr;
    // Points into the document's movie, so it holds only as long as that movie does. A test that
    // reverts the document must look the symbol up again.
    SWFSymbol *symbol = nullptr;
};

// Turns a value into text through its stream operator, so that properties of different types can
// share one table of cases.
template <typename T> std::string show(const T &value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The quotes keep a missing value apart from a text that happens to read none.
std::string show(const std::optional<std::string> &value) {
    return value ? "\"" + *value + "\"" : "none";
}

TEST_F(DocumentEditTest, EveryEditUndoesAndRedoes) {
    SWFMovie &movie = *document->mainMovie();
    // Each case pairs a way to read one property with an edit that must change it. The lambdas
    // refer to the movie and the symbol, so neither may be replaced while the table is in use.
    struct Case {
        const char *name;
        std::function<std::string()> read;
        std::function<void()> change;
    } cases[] = {
        {"size", [&] { return show(movie.width()) + "x" + show(movie.height()); },
         [&] {
             document->setMovieSize(Size{320, 240});
         }},
        {"background", [&] { return show(*movie.backgroundColor()); },
         [&] {
             document->setMovieBackgroundColor(Color{0, 0, 1, 1});
         }},
        {"version", [&] { return show(movie.version()); }, [&] { document->setMovieVersion(8); }},
        {"frame rate", [&] { return show(movie.frameRate()); }, [&] { document->setMovieFrameRate(30.5f); }},
        {"protect", [&] { return show(movie.shouldProtect()); }, [&] { document->setMovieShouldProtect(true); }},
        {"debug", [&] { return show(movie.shouldEnableDebug()); }, [&] { document->setMovieShouldEnableDebug(true); }},
        {"compress", [&] { return show(movie.shouldCompress()); }, [&] { document->setMovieShouldCompress(true); }},
        {"identifier", [&] { return show(symbol->identifier()); },
         [&] { document->setIdentifier(std::string("Linked"), symbol); }},
        {"url", [&] { return show(symbol->url()); }, [&] { document->setUrl(std::string("lib.swf"), symbol); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string before = c.read();
        c.change();
        std::string after = c.read();
        // An edit that set the value already there would let all the checks below pass without
        // proving anything.
        EXPECT_NE(after, before);
        // Running the events closes the undo group, so the edit becomes a step of its own before
        // it is undone.
        QCoreApplication::processEvents();
        EXPECT_TRUE(document->isDocumentEdited());
        document->undo();
        EXPECT_EQ(c.read(), before);
        EXPECT_FALSE(document->isDocumentEdited());
        document->redo();
        EXPECT_EQ(c.read(), after);
        EXPECT_TRUE(document->isDocumentEdited());
        // The last undo leaves the document unedited and nothing more to undo, which is the state
        // the next case starts from.
        document->undo();
        EXPECT_EQ(c.read(), before);
        EXPECT_FALSE(document->undoManager().canUndo());
    }
}

TEST_F(DocumentEditTest, EditsOfOneEventUndoTogether) {
    SWFMovie &movie = *document->mainMovie();
    document->setMovieVersion(9);
    document->setMovieFrameRate(60);
    // The events that run here mark the border between two undo steps. Version 9 and rate 60 form
    // the first and version 10 the second, so the first undo goes from 10 to 9 and the next
    // restores both 6 and 24.
    QCoreApplication::processEvents();
    document->setMovieVersion(10);
    QCoreApplication::processEvents();
    document->undo();
    EXPECT_EQ(movie.version(), 9);
    document->undo();
    EXPECT_EQ(movie.version(), 6);
    EXPECT_EQ(movie.frameRate(), 24);
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentEditTest, CloseAsksAboutChangesAndSaveWritesTheMovie) {
    document->setMovieVersion(9);
    QCoreApplication::processEvents();
    // Cancelling keeps the document open with its change, so the second canClose() has to ask
    // again, which makes two questions in all.
    interaction.saveChoice = Interaction::SaveChoice::Cancel;
    EXPECT_FALSE(document->canClose());
    interaction.saveChoice = Interaction::SaveChoice::Save;
    EXPECT_TRUE(document->canClose());
    EXPECT_EQ(interaction.saveChangesQuestions, 2);
    EXPECT_FALSE(document->isDocumentEdited());
    // The file is read back from disk to show that the save wrote the edited movie and did not
    // just clear the edited mark.
    auto saved = loadMovie(readFileBytes(document->filePath().toStdString()));
    EXPECT_EQ(saved->version(), 9);
}

TEST_F(AppTest, RevertShowsTheNewMovieAndKeepsItWhenTheFileBreaks) {
    QString path = writeFile("revert.swf", fwsMovie({kShowFrame, kEnd}));
    VRNDocument *document = open(path);
    ASSERT_NE(document, nullptr);
    auto *window = qobject_cast<VRNWindowController *>(document->window());
    ASSERT_NE(window, nullptr);
    // Gives the revert an unsaved change and an undo step to discard.
    document->setMovieVersion(9);
    QCoreApplication::processEvents();

    // The file is replaced behind the open document with a movie of another version and size, so
    // the values checked below can only come from a fresh read.
    writeFile("revert.swf", fwsMovie({kShowFrame, kEnd}, 7, Rect(0, 0, 300, 200)));
    ASSERT_TRUE(document->revertToSaved());
    SWFMovie *reverted = document->mainMovie();
    // The window must be handed the new movie, because the one it showed before the revert has
    // been replaced.
    EXPECT_EQ(window->movie(), reverted);
    EXPECT_EQ(reverted->width(), 300);
    EXPECT_EQ(reverted->version(), 7);
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->isDocumentEdited());

    // The broken file must be refused before the current movie is given up. Comparing pointers
    // shows that the document and its window still hold the same one.
    writeFile("revert.swf", QByteArray("not a movie at all"));
    EXPECT_FALSE(document->revertToSaved());
    EXPECT_EQ(document->mainMovie(), reverted);
    EXPECT_EQ(window->movie(), reverted);
    // A single alert in all means that the successful revert raised none and the failed one
    // reported itself once.
    ASSERT_EQ(interaction.alerts.size(), 1u);
    EXPECT_TRUE(interaction.alerts[0].headline.contains("revert.swf"));
}

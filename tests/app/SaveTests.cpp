// Saves and exports: the types each save panel offers, and the bytes each writes.

#include "AppTestSupport.h"
#include "StageFixture.h"
#include "app/document/VRNWindowController.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/shell/VRNProgressPanelController.h"
#include "app/stage/VRNStageView.h"
#include "model/bitmaps/SWFImage.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/DefineSound.h"
#include "model/sound/ZezazSound.h"
#include "model/video/DefineVideoStream.h"

#include <sndfile.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>

using namespace stagefixture;

namespace {

using D = DocumentController;

// The order of the types is kept, so comparing this list with a panel's filters checks their order
// as well as their number and text.
QStringList filtersOf(const QStringList &types) {
    QStringList filters;
    for (const QString &type : types)
        filters.push_back(D::nameFilterForType(type));
    return filters;
}

// A file that can't be opened gives an empty array, the same as an empty file. Comparing with
// bytes that aren't empty therefore fails on a missing file too.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Walks the library in its own order and keeps the items that are a T or derived from it. The
// result may be empty, so a caller that goes straight to front() relies on its movie holding at
// least one such item.
template <class T> std::vector<std::shared_ptr<T>> libraryItems(const SWFMovie &movie) {
    std::vector<std::shared_ptr<T>> items;
    for (const auto &[key, item] : movie.library())
        if (auto typed = std::dynamic_pointer_cast<T>(item))
            items.push_back(typed);
    return items;
}

// Tests reach the save panel in two ways: panelOf() queues no answer and looks at what was
// offered, while saveWith() queues a path and lets the save go through. Both rely on the scripted
// interaction to record or answer the question.
class SaveTest : public AppTest {
protected:
    // The cast is unchecked, so the document's window has to be a VRNWindowController.
    VRNWindowController *windowOf(VRNDocument *document) {
        return static_cast<VRNWindowController *>(document->window());
    }
    // Runs the action with the panel cancelled; the panel it showed.
    Interaction::SavePanel panelOf(const std::function<void()> &action) {
        // Counting the questions shows that the action itself asked. Without it, an action that
        // asked nothing would hand back the panel left over from an earlier save.
        int before = interaction.savePathQuestions;
        action();
        EXPECT_EQ(interaction.savePathQuestions, before + 1);
        return interaction.lastPanel;
    }
    // Checks the whole list of filters, then the one selected at the start. A failed ASSERT leaves
    // only this function; the calling test goes on.
    void expectPanel(const Interaction::SavePanel &panel, const QStringList &types, const QString &selected) {
        EXPECT_EQ(panel.filters, filtersOf(types));
        // Both bounds are checked before the index is used below, as an index of -1 or one past
        // the end would read outside the list.
        ASSERT_GE(panel.selectedFilter, 0);
        ASSERT_LT(panel.selectedFilter, panel.filters.size());
        EXPECT_EQ(panel.filters[panel.selectedFilter], D::nameFilterForType(selected));
    }
    // Returns the path whether or not a file was written, so the caller has to check the file. The
    // tests here pass an empty filter title where the panel offers a single type, and name the
    // filter where there is a choice.
    QString saveWith(const QString &name, const QString &filterTitle, const std::function<void()> &action) {
        QString path = folder.filePath(name);
        // The answer has to be queued before the action runs, because the action asks for the path
        // while it runs.
        interaction.savePaths.push_back({path, filterTitle});
        action();
        return path;
    }
};

TEST_F(SaveTest, EachOperationOffersTheTypesItCanMake) {
    // The sample: sprite 3 and button 4.
    VRNDocument *document = open(QStringLiteral(SAMPLE_MOVIE));
    ASSERT_TRUE(document);
    VRNWindowController *window = windowOf(document);
    const QStringList frameTypes{D::TIFFFileName, D::PDFFileName};
    struct Case {
        int timeline;
        std::function<void(VRNDocument &)> action;
        QStringList types;
        QString selected;
    };
    // The same command can offer other types on another timeline: saveDocumentTo(7) gives SWF for
    // the main movie and for sprite 3, but TIFF and PDF for button 4. Save As stays with SWF even
    // while the sprite is shown, and tag 9 offers the two picture types on all three timelines.
    const Case cases[] = {
        {0, [](VRNDocument &d) { d.saveDocumentAs(); }, {D::SWFType}, D::SWFType},
        {3, [](VRNDocument &d) { d.saveDocumentAs(); }, {D::SWFType}, D::SWFType},
        {0, [](VRNDocument &d) { d.saveDocumentTo(7); }, {D::SWFType}, D::SWFType},
        {3, [](VRNDocument &d) { d.saveDocumentTo(7); }, {D::SWFType}, D::SWFType},
        {4, [](VRNDocument &d) { d.saveDocumentTo(7); }, frameTypes, D::PDFFileName},
        {0, [](VRNDocument &d) { d.saveDocumentTo(9); }, frameTypes, D::PDFFileName},
        {3, [](VRNDocument &d) { d.saveDocumentTo(9); }, frameTypes, D::PDFFileName},
        {4, [](VRNDocument &d) { d.saveDocumentTo(9); }, frameTypes, D::PDFFileName},
        {0,
         [](VRNDocument &d) { d.saveShape(libraryItems<DefineShape>(*d.mainMovie()).front()); },
         {D::SWFType, D::PDFFileName},
         D::SWFType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeline);
        // The timeline is switched before the action because the offered types depend on what the
        // window shows at that moment.
        window->setVisibleTimelines(c.timeline);
        expectPanel(panelOf([&] { c.action(*document); }), c.types, c.selected);
    }

    // The FLA document's version: the movie's own, or the setting's.
    auto &preferences = VRNPreferencesController::sharedPreferencesController();
    preferences.showWindow(nullptr);
    const QStringList flaTypes{D::Zezaz6Type, D::Zezaz7Type, D::Zezaz8Type};
    // With setting 0 the movie's version is brought into the range 6 to 8: 5 gives the version 6
    // type, 7 its own and 9 the version 8 type. Setting 2 selects the version 7 type whatever the
    // movie says, as the cases with 5 and 9 show.
    struct VersionCase {
        int setting, movieVersion;
        QString selected;
    } versions[] = {{0, 5, D::Zezaz6Type},
                    {0, 7, D::Zezaz7Type},
                    {0, 9, D::Zezaz8Type},
                    {2, 5, D::Zezaz7Type},
                    {2, 9, D::Zezaz7Type}};
    for (const auto &v : versions) {
        SCOPED_TRACE(v.movieVersion);
        // Both values are set anew in every round, so no case depends on what the one before it
        // left behind.
        preferences.setZezazDocumentVersion(v.setting);
        document->setMovieVersion(v.movieVersion);
        expectPanel(panelOf([&] { document->saveDocumentTo(8); }), flaTypes, v.selected);
    }
    // The preferences controller is shared by the whole process, so the setting goes back to 0
    // before its window is cancelled.
    preferences.setZezazDocumentVersion(0);
    preferences.cancel();

    // Only a video stream is written by the definition export.
    int asked = interaction.savePathQuestions;
    // A shape is handed in, so the count of questions must stay where it was: the export ends
    // before any panel is shown.
    document->writeToFileDefineTag(libraryItems<DefineShape>(*document->mainMovie()).front());
    EXPECT_EQ(interaction.savePathQuestions, asked);
}

TEST_F(SaveTest, SaveWritesTheWholeMovieAndSaveToTheShownSprite) {
    // The test works on a copy in its own folder, since the plain save below writes over the file
    // that was opened.
    QString source = writeFile("sample.swf", fileBytes(QStringLiteral(SAMPLE_MOVIE)));
    VRNDocument *document = open(source);
    ASSERT_TRUE(document);
    SWFMovie &movie = *document->mainMovie();
    // Sprite 3 is on show during all three saves. Save and Save As have to ignore that and write
    // timeline 0, while saveDocumentTo(7) has to follow it and write timeline 3.
    windowOf(document)->setVisibleTimelines(3);

    document->saveDocument();
    EXPECT_EQ(fileBytes(source), toQByteArray(movie.dataRepresentationForTimeline(0)));
    // Save As moves the document to the new path. The later checks compare with this path, no
    // longer with the source.
    QString as = saveWith("as.swf", {}, [&] { document->saveDocumentAs(); });
    EXPECT_EQ(document->filePath(), as);
    // The written file is loaded again and its codes are compared with those of the movie in
    // memory, which shows that the bytes can be read back as well as written.
    auto whole = loadMovie(readFileBytes(as.toStdString()));
    EXPECT_EQ(codes(*whole), codes(movie));

    QString sprite = saveWith("sprite.swf", {}, [&] { document->saveDocumentTo(7); });
    EXPECT_EQ(fileBytes(sprite), toQByteArray(movie.dataRepresentationForTimeline(3)));
    // Guards the comparison above: if both timelines gave the same bytes, it would pass without
    // showing that the sprite was chosen.
    EXPECT_NE(fileBytes(sprite), fileBytes(as));
    // A save to leaves the document's own file.
    EXPECT_EQ(document->filePath(), as);
    EXPECT_TRUE(interaction.alerts.empty());
}

TEST_F(SaveTest, BitmapsReadBackAtTheirSizeInEachFormat) {
    for (const char *name :
         {"/players/avm1/place_and_lookup/test.swf", "/players/avm2/displayobject_early_init/test.swf"}) {
        SCOPED_TRACE(name);
        VRNDocument *document = open(QStringLiteral(CORPUS_DIR) + name);
        ASSERT_TRUE(document);
        auto images = libraryItems<SWFImage>(*document->mainMovie());
        // Without this check, a movie with no bitmaps would skip the loop and the test would pass
        // having saved nothing.
        ASSERT_FALSE(images.empty());
        for (const auto &image : images) {
            ASSERT_TRUE(image->bitmapImageRep());
            auto panel = panelOf([&] { document->saveImage(image); });
            // The offered types are the same for every bitmap, but the selected one follows the
            // source: format 1 starts at JPG, any other format at PNG.
            expectPanel(panel, {D::TIFFFileName, D::JPGFileName, D::PNGFileName},
                        image->bitmapFormat() == 1 ? D::JPGFileName : D::PNGFileName);
            for (const QString &type : {D::TIFFFileName, D::JPGFileName, D::PNGFileName}) {
                // Each image is saved under the same three names, so a file is overwritten by the
                // next image. The size must be read right after the save, while the file still
                // belongs to this image.
                QString path = saveWith("bitmap." + type.toLower(), type, [&] { document->saveImage(image); });
                // The reader gets the size without the whole picture being decoded here. A file it
                // can't read gives an invalid size, which fails the comparison as well.
                QImageReader reader(path);
                EXPECT_EQ(reader.size(), QSize(image->bitmapWidth(), image->bitmapHeight())) << type.toStdString();
            }
        }
        EXPECT_TRUE(interaction.alerts.empty());
    }
}

TEST_F(SaveTest, SoundsAreWrittenAsTheirOwnData) {
    VRNDocument *document = open(QStringLiteral(CORPUS_DIR "/players/avm2/soundchannel_position/test.swf"));
    ASSERT_TRUE(document);
    auto sounds = libraryItems<DefineSound>(*document->mainMovie());
    ASSERT_EQ(sounds.size(), 3u);
    bool readAIFF = false;
    for (const auto &sound : sounds) {
        // Format 2 is written as MP3 and every other format as AIFF. The panel offers just the one
        // type that fits the sound, so no conversion is on offer.
        bool mp3 = sound->sound()->soundFormat() == 2;
        QString type = mp3 ? D::MP3FileName : D::AIFFFileName;
        expectPanel(panelOf([&] { document->saveSound(sound); }), {type}, type);
        QString path = saveWith("sound." + type.toLower(), {}, [&] { document->saveSound(sound); });
        // The file must equal the sound's data byte for byte, with nothing added around it. For
        // AIFF this means that soundData() already holds the complete file, which the library
        // below then opens.
        EXPECT_EQ(fileBytes(path), toQByteArray(sound->sound()->soundData()));
        if (mp3)
            continue;
        // libsndfile expects the format field to be zero when a file is opened for reading, hence
        // the empty braces.
        SF_INFO info{};
        SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        // The format value also carries the sample encoding. The mask leaves the container type,
        // so the check holds for any encoding inside the AIFF.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF);
        EXPECT_EQ(info.samplerate, sound->sound()->soundRate());
        EXPECT_GT(info.frames, 0);
        sf_close(file);
        readAIFF = true;
    }
    // Shows that the AIFF branch ran at least once; with MP3 sounds alone, the loop would pass
    // without opening a file through the library.
    EXPECT_TRUE(readAIFF);
}

TEST_F(SaveTest, VideoStreamsAreWrittenAsFLV) {
    VRNDocument *document =
        open(QStringLiteral(CORPUS_DIR "/players/from_gnash/misc-ming.all/Video-EmbedSquareTest/test.swf"));
    ASSERT_TRUE(document);
    auto videos = libraryItems<DefineVideoStream>(*document->mainMovie());
    ASSERT_EQ(videos.size(), 1u);
    // The definition export takes the stream here and asks for a path, unlike for the shape in the
    // first test.
    expectPanel(panelOf([&] { document->writeToFileDefineTag(videos[0]); }), {D::VideoType}, D::VideoType);
    QString path = saveWith("video.flv", {}, [&] { document->writeToFileDefineTag(videos[0]); });
    QByteArray flv = fileBytes(path);
    // An FLV file starts with a 9-byte header and a 4-byte previous-tag size, so 13 is the least
    // length. The check also has to come before the flags at index 4 are read.
    ASSERT_GE(flv.size(), 13);
    EXPECT_EQ(flv.left(3), "FLV");
    EXPECT_EQ(flv[4] & 1, 1); // video present
    // Tags after the header and the first previous-tag size: 11-byte headers with a 24-bit body length.
    int videoTags = 0;
    qsizetype p = 13;
    // Goes on only while a whole 11-byte tag header is left, so that the reads of the type and
    // length stay inside the array.
    while (p + 11 <= flv.size()) {
        // The cast to unsigned is needed because char may be signed. With length bytes 0, 1 and
        // 0x80 the result is 256 + 128 = 384; a sign-extended 0x80 would set all the upper bits
        // and make the length negative.
        auto u = [&](qsizetype i) { return static_cast<uint8_t>(flv[i]); };
        qsizetype length = (u(p + 1) << 16) | (u(p + 2) << 8) | u(p + 3);
        // Type 9 is the video tag in FLV; tags of other types are stepped over without being
        // counted.
        if (u(p) == 9)
            ++videoTags;
        // Steps over the header, the body and the 4-byte previous-tag size behind it. A body of
        // 384 bytes moves p by 399.
        p += 11 + length + 4;
    }
    // p meets the end exactly only if every length is right. A last tag that is cut short carries
    // p past the end, and a few stray bytes leave it short of the end.
    EXPECT_EQ(p, flv.size());
    EXPECT_EQ(videoTags, 11);
}

TEST_F(SaveTest, AShapePageLiesAroundItsBounds) {
    // The page is 40 larger than the bounds each way: 100 by 50 becomes 140 by 90, which leaves 20
    // on every side when the shape is centred. The origin of 180 is the page's place in the
    // drawing space and doesn't appear in the PDF, whose box starts at 0 0.
    EXPECT_EQ(VRNDocument::shapePageRect(Rect(0, 0, 100, 50)), Rect(180, 180, 140, 90));
    VRNDocument *document =
        open(writeFile("shape.swf", movieBytes({rectangleShape(1, Rect(0, 0, 100, 50), Fill{}), showFrame()})));
    ASSERT_TRUE(document);
    auto shape = libraryItems<DefineShape>(*document->mainMovie()).front();
    QString pdf = saveWith("shape.pdf", D::PDFFileName, [&] { document->saveShape(shape); });
    // Captures the width and height of a box that starts at 0 0, with or without decimals. A page
    // box with another origin doesn't match and fails the test.
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    // Latin-1 turns each byte into one character, so binary streams in the PDF can't upset the
    // search for the text around them.
    auto match = mediaBox.match(QString::fromLatin1(fileBytes(pdf)));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1).toDouble(), 140);
    EXPECT_EQ(match.captured(2).toDouble(), 90);
    // The shape goes out under the name the movie was opened from. The expected bytes come from
    // the movie in memory, so overwriting that file doesn't affect the comparison.
    QString swf = saveWith("shape.swf", D::displayNameForType(D::SWFType), [&] { document->saveShape(shape); });
    EXPECT_EQ(fileBytes(swf), toQByteArray(document->mainMovie()->dataRepresentationForShape(*shape)));
}

TEST_F(SaveTest, AMorphShapeExportsItsStartShapeAsAPage) {
    // The four lines are relative steps: right, down, left and up by the same length, which closes
    // the outline where it began. Lengths are in twips, 20 to a pixel, so 2000 is the 100-pixel
    // square and 4000 the 200-pixel one.
    auto squareOf = [](int side) {
        return std::vector<Edge>{select(1, 0), lineTo(side, 0), lineTo(0, side), lineTo(-side, 0), lineTo(0, -side)};
    };
    // A 100-pixel square growing to 200 pixels.
    VRNDocument *document =
        open(writeFile("morph.swf", movieBytes({morphShape(1, MorphFill{0, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}},
                                                           {0, 0}, squareOf(2000), squareOf(4000)),
                                                showFrame()})));
    ASSERT_TRUE(document);
    auto morph = libraryItems<DefineMorphShape>(*document->mainMovie()).front();
    // A morph shape offers PDF alone, where a plain shape also offers SWF.
    expectPanel(panelOf([&] { document->saveShape(morph); }), {D::PDFFileName}, D::PDFFileName);
    QString pdf = saveWith("morph.pdf", {}, [&] { document->saveShape(morph); });
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    auto match = mediaBox.match(QString::fromLatin1(fileBytes(pdf)));
    ASSERT_TRUE(match.hasMatch());
    // 140 is the start square's 100 pixels plus the 40 of margin. The end shape would have given a
    // page of 240, so the number tells which of the two was drawn.
    EXPECT_EQ(match.captured(1).toDouble(), 140);
    EXPECT_EQ(match.captured(2).toDouble(), 140);
    EXPECT_TRUE(interaction.alerts.empty());
}

TEST_F(SaveTest, FramesAreDrawnAtZoomOneAndOversizedPicturesAreRefused) {
    VRNDocument *document = open(writeFile(
        "frame.swf", movieBytes({square(1, 0, 0), placeObject2(1, 1, translation(20, 10)), showFrame()}, 60, 40)));
    ASSERT_TRUE(document);
    StageRenderer &stage = windowOf(document)->stageView()->renderer();
    // A stage transform at twice the size, with the margin kept. It is set on the live renderer,
    // so an export that took over the window's zoom would come out larger or shifted.
    AffineTransform zoom2;
    zoom2.translateBy(StageRenderer::kMargin, StageRenderer::kMargin);
    zoom2.scaleBy(2);
    stage.setScale(zoom2);
    QString atTwo = saveWith("two.tiff", D::TIFFFileName, [&] { document->saveDocumentTo(9); });
    // The same margin without the scale. The lambda builds the transform in place, so the two
    // exports differ in nothing but the zoom.
    stage.setScale([] {
        AffineTransform one;
        one.translateBy(StageRenderer::kMargin, StageRenderer::kMargin);
        return one;
    }());
    QString atOne = saveWith("one.tiff", D::TIFFFileName, [&] { document->saveDocumentTo(9); });
    QImage two(atTwo), one(atOne);
    // QImage is null when the file can't be read or the TIFF plug-in is absent. Stopping here
    // keeps the checks below from reporting a wrong size for what is really a missing decoder.
    ASSERT_FALSE(one.isNull()) << "no TIFF plug-in?";
    EXPECT_EQ(one.size(), QSize(60, 40));
    // Compares size and pixels, so the window's zoom has no effect at all on the exported picture.
    EXPECT_EQ(two, one);
    // The square is moved to 20, 10, so this point lies 5 pixels inside it both ways. The point 5,
    // 5 below lies before its corner and shows the white background.
    EXPECT_EQ(one.pixelColor(25, 15), QColor(255, 0, 0));
    EXPECT_EQ(one.pixelColor(5, 5), QColor(255, 255, 255));
    // No alert may be pending here, because the refusals below are counted from zero.
    ASSERT_TRUE(interaction.alerts.empty());

    // Past 8192 pixels the picture is refused and the old file kept; the PDF is still made.
    document->setMovieSize(Size(9000, 40));
    QString existing = writeFile("old.tiff", QByteArray("old"));
    // The path is queued by hand, as this file exists already and its name comes from writeFile().
    interaction.savePaths.push_back({existing, D::TIFFFileName});
    document->saveDocumentTo(9);
    ASSERT_EQ(interaction.alerts.size(), 1u);
    EXPECT_TRUE(interaction.alerts[0].reason.contains("8192"));
    EXPECT_EQ(fileBytes(existing), "old");
    // The second refusal covers the other case: where no file was, none may be left behind, not
    // even an empty one.
    QString missing = folder.filePath("none.tiff");
    interaction.savePaths.push_back({missing, D::TIFFFileName});
    document->saveDocumentTo(9);
    EXPECT_FALSE(QFileInfo::exists(missing));
    QString pdf = saveWith("wide.pdf", D::PDFFileName, [&] { document->saveDocumentTo(9); });
    EXPECT_TRUE(fileBytes(pdf).startsWith("%PDF"));
    // Two pictures were refused, so there are two alerts. The PDF of the same 9000-pixel frame
    // adds none, since the limit applies to the picture alone.
    EXPECT_EQ(interaction.alerts.size(), 2u);
}

// The stream names olefile reads from the file in its strict mode; empty when it refuses the file.
QString olefileStreams(const QString &path) {
    // Needs Python 3 with the olefile module on the machine. If either is absent the result is
    // empty, just as for a refused file, so the tests that use it fail rather than skip the check.
    QProcess python;
    // The path is passed as an argument and not pasted into the script, so spaces or quotes in it
    // need no escaping. With -c, Python puts it at sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile, sys\n"
                                 "o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
                                 "print(' '.join(sorted('/'.join(e) for e in o.listdir())))"),
                  path});
    python.waitForFinished(60000);
    return python.exitCode() == 0 ? QString::fromUtf8(python.readAllStandardOutput()).trimmed() : QString();
}

TEST_F(SaveTest, TheFLADocumentIsACompoundFile) {
    VRNDocument *document = open(QStringLiteral(SAMPLE_MOVIE));
    ASSERT_TRUE(document);
    for (const QString &type : {D::Zezaz6Type, D::Zezaz7Type, D::Zezaz8Type}) {
        QString path = saveWith(type + ".fla", D::displayNameForType(type), [&] { document->saveDocumentTo(8); });
        // The names come joined by spaces, so this is a search for text in one string. An empty
        // result from a refused file fails it as well.
        EXPECT_TRUE(olefileStreams(path).contains("Contents")) << type.toStdString();
    }
    EXPECT_TRUE(interaction.alerts.empty());
}

TEST_F(SaveTest, MakeWritesANumberedSeriesCountingDown) {
    VRNDocument *document = open(QStringLiteral(SAMPLE_MOVIE));
    ASSERT_TRUE(document);
    auto &preferences = VRNPreferencesController::sharedPreferencesController();
    preferences.showWindow(nullptr);
    auto field = [&](const char *name) { return preferences.window()->findChild<QLineEdit *>(name); };
    // The number is padded to three digits. That is what lets a sort by name below follow the
    // numbers, with 099 ahead of 100.
    EXPECT_EQ(VRNPreferencesController::makeFileName(4, 7), "4_007.fla");
    // The first field is the prefix, the second the number to start at and the third the last one,
    // so 101 down to 99 makes three documents.
    field("field0")->setText("12");
    field("field1")->setText("101");
    field("field2")->setText("99");
    QDir dir(folder.path());
    ASSERT_TRUE(dir.mkdir("series"));
    interaction.folder = dir.filePath("series");
    // The progress panel counts the documents.
    auto &progress = VRNProgressPanelController::sharedProgressController();
    std::vector<double> values;
    // The slot refers to the local list, and the progress controller outlives this test. The
    // connection is therefore cut right after the click, which also keeps the later runs out of
    // the count.
    auto counting = QObject::connect(&progress, &VRNProgressPanelController::valueChanged,
                                     [&](double value) { values.push_back(value); });
    preferences.window()->findChild<QPushButton *>("makeButton")->click();
    QObject::disconnect(counting);
    // One value per document, given before it is finished: the first is 0 and the third is two
    // thirds of 100. The value 100 isn't sent, as the panel closes instead.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_NEAR(values.back(), 200.0 / 3, 1e-9);
    EXPECT_FALSE(progress.isVisible());
    QDir series(interaction.folder);
    EXPECT_EQ(series.entryList(QDir::Files, QDir::Name), (QStringList{"12_099.fla", "12_100.fla", "12_101.fla"}));
    // The start number moves on to the one after the last written, 99 - 1 = 98, so a further run
    // would carry on from there.
    EXPECT_EQ(field("field1")->text(), "98");
    EXPECT_EQ(interaction.confirmQuestions, 0);
    EXPECT_FALSE(olefileStreams(series.filePath("12_100.fla")).isEmpty());

    // Files already there: asked once; a refusal writes nothing.
    QFile::remove(series.filePath("12_100.fla"));
    field("field1")->setText("101");
    interaction.confirmAnswer = false;
    preferences.make();
    EXPECT_EQ(interaction.confirmQuestions, 1);
    EXPECT_FALSE(series.exists("12_100.fla"));
    // A refused run leaves the start number alone, so the same series can be tried again without
    // typing it in anew.
    EXPECT_EQ(field("field1")->text(), "101");
    interaction.confirmAnswer = true;
    preferences.make();
    // The count runs on from the refused attempt, so this run asked once too, although two of its
    // files were there.
    EXPECT_EQ(interaction.confirmQuestions, 2);
    EXPECT_TRUE(series.exists("12_100.fla"));
    EXPECT_TRUE(interaction.alerts.empty());
    preferences.cancel();
}

// The real save panels, answered as a person would: the filter picked, the name typed, the panel accepted.
class PanelInteraction : public ScriptedInteraction {
public:
    // The qualified call goes past the scripted answer to the base class, which opens the real
    // dialog. Everything else, such as alerts and the question about replacing, stays scripted and
    // recorded.
    void runSavePanel(QWidget *parent, const SavePanel &panel, SavePanelDone done) override {
        Interaction::runSavePanel(parent, panel, std::move(done));
    }
};

// Call it after the save action has returned, when the dialog is open or about to open. True means
// that a dialog was found and answered, not that a file was written, so the caller still checks
// the result.
bool answerSavePanel(const QString &path, const QString &filterTitle) {
    QFileDialog *dialog = nullptr;
    // The dialog may appear only after some events have run, so the loop keeps looking for a
    // visible one. If none turns up, the function gives up and returns false.
    processEventsUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    });
    if (!dialog)
        return false;
    // The title is matched together with the space and bracket that follow it, so a title that is
    // the start of a longer one doesn't select the wrong filter. If nothing matches, the filter
    // selected at the start stays.
    for (const QString &filter : dialog->nameFilters())
        if (filter.startsWith(filterTitle + " ("))
            dialog->selectNameFilter(filter);
    dialog->selectFile(path);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object. It
    // takes the same path as the dialog's Save button.
    QMetaObject::invokeMethod(dialog, "accept");
    flushDeletes();
    return true;
}

TEST_F(SaveTest, EverySaveRunsThroughTheRealPanels) {
    // The platform's own dialog can't be driven through the widget. With Qt's, the filter, the
    // name and accept() work as if they came from the user.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    PanelInteraction panels;
    // The shared interaction now points at a local object, so the fixture's own has to be put back
    // before this function ends.
    Interaction::setShared(&panels);
    VRNDocument *document = open(QStringLiteral(CORPUS_DIR "/players/avm2/displayobject_early_init/test.swf"));
    ASSERT_TRUE(document);
    document->window()->show();
    SWFMovie &movie = *document->mainMovie();
    auto image = libraryItems<SWFImage>(movie).front();
    auto sound = libraryItems<DefineSound>(movie).front();
    auto shape = libraryItems<DefineShape>(movie);
    struct Step {
        const char *name;
        QString filter;
        std::function<void()> action;
    };
    // Save As comes first because it sets the document's path. The exports after it must leave
    // that path alone, which is checked once all the steps are done.
    const Step steps[] = {
        {"as.swf", D::displayNameForType(D::SWFType), [&] { document->saveDocumentAs(); }},
        {"movie.swf", D::displayNameForType(D::SWFType), [&] { document->saveDocumentTo(7); }},
        {"document.fla", D::displayNameForType(D::Zezaz8Type), [&] { document->saveDocumentTo(8); }},
        // Typed without an extension: the chosen type's is added.
        {"frame", D::TIFFFileName, [&] { document->saveDocumentTo(9); }},
        {"frame.pdf", D::PDFFileName, [&] { document->saveDocumentTo(9); }},
        {"bitmap.png", D::PNGFileName, [&] { document->saveImage(image); }},
        {"sound.mp3", D::MP3FileName, [&] { document->saveSound(sound); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        QString path = folder.filePath(step.name);
        ASSERT_TRUE(answerSavePanel(path, step.filter));
        // For the name typed without a suffix, the file to look for is frame.tiff and not frame.
        ASSERT_TRUE(QFileInfo::exists(QFileInfo(path).suffix().isEmpty() ? path + ".tiff" : path));
    }
    EXPECT_EQ(document->filePath(), folder.filePath("as.swf"));
    // No sprite was chosen, so both commands write the whole movie and both files carry the same
    // codes as the one in memory.
    for (const char *name : {"as.swf", "movie.swf"})
        EXPECT_EQ(codes(*loadMovie(readFileBytes(folder.filePath(name).toStdString()))), codes(movie));
    EXPECT_TRUE(olefileStreams(folder.filePath("document.fla")).contains("Contents"));
    EXPECT_EQ(QImageReader(folder.filePath("frame.tiff")).size(), QSize(movie.width(), movie.height()));
    EXPECT_TRUE(fileBytes(folder.filePath("frame.pdf")).startsWith("%PDF"));
    EXPECT_EQ(QImageReader(folder.filePath("bitmap.png")).size(), QSize(image->bitmapWidth(), image->bitmapHeight()));
    EXPECT_EQ(fileBytes(folder.filePath("sound.mp3")), toQByteArray(sound->sound()->soundData()));
    // The FLA export may report that it changed something, so that one headline is allowed, any
    // number of times. An alert from another save fails here and shows its reason.
    for (const auto &alert : panels.alerts)
        EXPECT_EQ(alert.headline, "The FLA document was written with changes.") << alert.reason.toStdString();
    Interaction::setShared(&interaction);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

TEST_F(SaveTest, AFileAtTheNameTheSaveWritesIsReplacedOnlyWhenTheUserSaysSo) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    PanelInteraction panels;
    Interaction::setShared(&panels);
    VRNDocument *document = open(QStringLiteral(SAMPLE_MOVIE));
    ASSERT_TRUE(document);
    document->window()->show();
    QString existing = writeFile("frame.pdf", QByteArray("old"));
    struct Step {
        const char *typed;
        bool answer;
        QStringList questions;
        QByteArray start; // of frame.pdf afterwards
    } steps[] = {
        // Typed without the extension the save adds: asked about the file it would write, and kept when told no.
        {"frame", false, {existing}, "old"},
        {"frame", true, {existing}, "%PDF"},
        // Typed with it: one question all the same.
        {"frame.pdf", true, {existing}, "%PDF"},
        // Nothing there: no question.
        {"fresh", true, {}, "old"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed);
        // Questions pile up in the list, so it is cleared for each step and then holds this step's
        // alone.
        panels.replaceQuestions.clear();
        panels.replaceAnswer = step.answer;
        // Every step starts from the old content; otherwise a replacement made by one step would
        // pass for the result of the next.
        writeFile("frame.pdf", QByteArray("old"));
        document->saveDocumentTo(VRNDocument::kSaveFrameTag);
        ASSERT_TRUE(answerSavePanel(folder.filePath(step.typed), D::PDFFileName));
        EXPECT_EQ(panels.replaceQuestions, step.questions);
        // Only the start is compared, since the PDF's remaining bytes aren't fixed here. For the
        // name "fresh", frame.pdf must still say "old", because the save went to another file.
        EXPECT_TRUE(fileBytes(existing).startsWith(step.start));
        // Told no, the panel stays for another name.
        QFileDialog *panel = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                panel = d;
        // A visible panel is expected just where the answer was no. With a yes, or with no
        // question at all, the save is done and the panel gone.
        EXPECT_EQ(panel != nullptr, !step.answer);
        // Closes the panel that stayed open, or the next step would find this one and answer it
        // instead of its own.
        if (panel)
            panel->reject();
        flushDeletes();
    }
    EXPECT_TRUE(fileBytes(folder.filePath("fresh.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(panels.alerts.empty());
    Interaction::setShared(&interaction);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

// An export whose bytes take a second to make, or fail.
class SlowDocument : public Document {
public:
    bool fail = false;
    // These hold what the progress panel looked like during the export. The test can't look for
    // itself, because writeToFile() returns only when the work is over.
    bool panelShown = false, busy = false;
    QString status;
    bool loadDataRepresentation(const QByteArray &, const QString &) override { return true; }
    // The panel's state is read before the sleep, so it must already be up, busy and titled when
    // the bytes are asked for. An empty result stands for failure.
    QByteArray dataRepresentationOfType(const QString &) override {
        auto &progress = VRNProgressPanelController::sharedProgressController();
        panelShown = progress.isVisible();
        busy = progress.isBusy();
        status = progress.status();
        QThread::msleep(1000);
        return fail ? QByteArray() : QByteArrayLiteral("slow bytes");
    }
    void makeWindowControllers() override {}
    bool revertToSaved() override { return false; }
};

TEST_F(SaveTest, ALongExportShowsTheProgressPanelAndAFailedOneWritesNothing) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        // The fixture's alerts last through both rounds, so they are cleared to let each round
        // count its own.
        interaction.alerts.clear();
        SlowDocument document;
        document.fail = fail;
        QString path = folder.filePath(fail ? "failed.png" : "slow.png");
        EXPECT_EQ(document.writeToFile(path, D::PNGFileName), !fail);
        EXPECT_TRUE(document.panelShown);
        EXPECT_TRUE(document.busy);
        // The status must name the file being written, without its folder.
        EXPECT_TRUE(document.status.contains(QFileInfo(path).fileName()));
        EXPECT_FALSE(VRNProgressPanelController::sharedProgressController().isVisible());
        EXPECT_EQ(QFileInfo::exists(path), !fail);
        EXPECT_EQ(interaction.alerts.size(), fail ? 1u : 0u);
        // Looks for any name with "failed" in it, so a partly written file under a longer
        // temporary name would be noticed too. In the first round nothing of that name has been
        // tried yet.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).filter("failed").isEmpty());
    }
    // Read after both rounds: the failed export has left the earlier file as it was.
    EXPECT_EQ(fileBytes(folder.filePath("slow.png")), "slow bytes");
}

} // namespace

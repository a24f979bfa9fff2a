#pragma once

// What the viewer's tests share: answers in place of the user, files in a temporary folder, and a clean slate
// of documents after each test.

#include "app/document/DocumentController.h"
#include "app/document/VRNDocument.h"
#include "app/shell/Interaction.h"
#include "app/shell/VRNAppDelegate.h"
#include "model/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <functional>

// Records what the viewer tells the user and answers its questions from queues.
class ScriptedInteraction : public Interaction {
public:
    struct Alert {
        QString headline, reason, detail;
        QWidget *parent = nullptr;
    };
    std::vector<Alert> alerts;
    // Answers of save panels: the path (empty cancels) and the filter's type title to choose (empty keeps the
    // preselected one).
    struct SaveAnswer {
        QString path;
        QString filterTitle;
    };
    std::deque<SaveAnswer> savePaths;
    int savePathQuestions = 0;
    SavePanel lastPanel;
    // Runs while a save panel is up, before it is answered.
    std::function<void()> whileSavePanelShows;
    SaveChoice saveChoice = SaveChoice::DontSave;
    int saveChangesQuestions = 0;

    void alert(QWidget *parent, const QString &headline, const QString &reason, const QString &detail) override {
        alerts.push_back({headline, reason, detail, parent});
    }
    QStringList openPaths(QWidget *) override { return {}; }
    void runSavePanel(QWidget *, const SavePanel &panel, SavePanelDone done) override {
        ++savePathQuestions;
        lastPanel = panel;
        if (whileSavePanelShows)
            whileSavePanelShows();
        if (savePaths.empty()) {
            done({}, panel.selectedFilter);
            return;
        }
        SaveAnswer answer = savePaths.front();
        savePaths.pop_front();
        int filter = panel.selectedFilter;
        if (!answer.filterTitle.isEmpty()) {
            filter = -1;
            for (int i = 0; i < panel.filters.size(); ++i)
                if (panel.filters[i].startsWith(answer.filterTitle + " ("))
                    filter = i;
        }
        done(answer.path, filter);
    }
    SaveChoice askSaveChanges(QWidget *, const QString &) override {
        ++saveChangesQuestions;
        return saveChoice;
    }
    QString folder;
    QString folderPath(QWidget *) override { return folder; }
    int confirmQuestions = 0;
    bool confirmAnswer = true;
    bool confirm(QWidget *, const QString &, const QString &) override {
        ++confirmQuestions;
        return confirmAnswer;
    }
    // The paths a save asked to replace, and the answer.
    QStringList replaceQuestions;
    bool replaceAnswer = true;
    bool askReplace(QWidget *, const QString &path) override {
        replaceQuestions.push_back(path);
        return replaceAnswer;
    }
};

inline QByteArray toQByteArray(const Bytes &bytes) {
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Runs the event loop until the condition holds or the time is up; answers the condition.
inline bool processEventsUntil(const std::function<bool()> &condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Deletes what was closed with deleteLater.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class AppTest : public testing::Test {
protected:
    void SetUp() override { Interaction::setShared(&interaction); }
    void TearDown() override {
        DocumentController::sharedDocumentController().closeAllDocuments();
        flushDeletes();
        Interaction::setShared(nullptr);
    }

    QString writeFile(const QString &name, const QByteArray &data) {
        QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    QString writeFile(const QString &name, const Bytes &data) { return writeFile(name, toQByteArray(data)); }

    VRNDocument *open(const QString &path) {
        return static_cast<VRNDocument *>(
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(path));
    }

    ScriptedInteraction interaction;
    QTemporaryDir folder;
};

// Tests of the running shell: a delegate whose splash does not close by itself meanwhile.
class DelegateTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        VRNAppDelegate::splashDelayMs = 60000;
    }
    void TearDown() override {
        AppTest::TearDown();
        VRNAppDelegate::splashDelayMs = 4000;
    }
    VRNAppDelegate delegate;
};

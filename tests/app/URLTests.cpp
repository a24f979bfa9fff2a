// Movies opened from http addresses, served on the loopback interface.

#include "AppTestSupport.h"

#include "app/shell/InfoPlist.h"
#include "app/shell/URLLoader.h"
#include "app/shell/VRNOpenURLController.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Answers every request with one canned response; remembers the requests. Loopback only.
class TestServer : public QObject {
public:
    // In Stall mode the request is still read and recorded, but the connection stays open with no
    // answer, so the client has to end the wait itself, by timeout or by cancelling.
    enum class Mode { Serve, Stall };
    QByteArray response;
    Mode mode = Mode::Serve;
    QList<QByteArray> requests;

    // No port is given to listen(), so the system picks a free one and url() reads it back;
    // parallel runs don't compete for a fixed port.
    TestServer() {
        EXPECT_TRUE(_server.listen(QHostAddress::LocalHost));
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                // A pending socket starts as a child of the QTcpServer. Reparenting it hands
                // ownership to this object, whose children are deleted after its members, so the
                // socket outlives _server.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, so nothing is answered until the
                    // blank line that ends the headers. The buffer is shared between connections,
                    // which works as long as requests come one after another.
                    _buffer += socket->readAll();
                    if (!_buffer.contains("\r\n\r\n"))
                        return;
                    requests.push_back(_buffer);
                    _buffer.clear();
                    if (mode == Mode::Serve) {
                        socket->write(response);
                        // The close waits until the written response has gone out, so a long body
                        // isn't cut off.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    [[nodiscard]] QUrl url(const QString &path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
    }
    // Extra headers go in just before the blank line, so each must end in its own CRLF. The length
    // is taken from the body: "gone" yields Content-Length: 4.
    static QByteArray reply(const QByteArray &status, const QByteArray &body, const QByteArray &headers = {}) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }

private:
    QTcpServer _server;
    QByteArray _buffer;
};

QByteArray corpusMovie() {
    QFile file(QStringLiteral(CORPUS_DIR "/movies/squares/main.swf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class URLTest : public AppTest {
protected:
    // The two limits are static and outlast a test, so a test that lowers them would otherwise
    // change the ones run after it. The values put back are 30 seconds and 64 MiB.
    void TearDown() override {
        URLLoader::transferTimeoutMs = 30000;
        URLLoader::maximumSize = qint64(64) << 20;
        AppTest::TearDown();
    }
    TestServer server;
};

} // namespace

TEST_F(URLTest, OpensAMovieUntitledWithOurUserAgent) {
    QByteArray movie = corpusMovie();
    server.response = TestServer::reply("200 OK", movie, "Content-Type: application/x-shockwave-flash\r\n");
    QUrl url = server.url("/movies/main.swf");
    QString reason;
    auto *document =
        static_cast<VRNDocument *>(DocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(
            url, DocumentController::SWFType, &reason));
    ASSERT_NE(document, nullptr) << reason.toStdString();
    ASSERT_EQ(server.requests.size(), 1);
    // The line breaks on both sides make this match the whole header line, not a part of a longer
    // value.
    EXPECT_TRUE(server.requests[0].contains("\r\nUser-Agent: Vornel/1.7.5\r\n"));
    EXPECT_EQ(document->mainMovie()->width(), 550);
    // "[*]" is Qt's placeholder for the modified mark, which windowTitle() returns unexpanded.
    EXPECT_EQ(document->window()->windowTitle(), "main.swf[*]");
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_EQ(document->fileName(), url.toString());

    // Its URL is no save path: saving asks for one, then keeps it.
    QString path = folder.filePath("saved.swf");
    // One answer is queued for two saves. The first save uses it up, and the question count
    // staying at 1 shows that the second went straight to the kept path.
    interaction.savePaths.push_back({path, {}});
    EXPECT_TRUE(document->save());
    EXPECT_EQ(interaction.savePathQuestions, 1);
    EXPECT_EQ(document->filePath(), path);
    EXPECT_EQ(loadMovie(readFileBytes(path.toStdString()))->width(), 550);
    EXPECT_TRUE(document->save());
    EXPECT_EQ(interaction.savePathQuestions, 1);
}

TEST_F(URLTest, FailuresShowTheAlertWithTheReason) {
    // Lowered so that the stalled case fails after 300 ms and the 2000-byte body exceeds the limit
    // of 1000; the other bodies stay well below it.
    URLLoader::transferTimeoutMs = 300;
    URLLoader::maximumSize = 1000;
    struct Case {
        const char *name;
        QByteArray response;
        TestServer::Mode mode;
        // Empty stands for the test server's own address; a filled one replaces it, and the canned
        // response then goes unused.
        QString address;
        QString reason;
    } cases[] = {
        {"not found", TestServer::reply("404 Not Found", "gone"), TestServer::Mode::Serve, {}, "Not Found"},
        {"stalled", {}, TestServer::Mode::Stall, {}, "sent nothing"},
        {"oversized", TestServer::reply("200 OK", QByteArray(2000, 'F')), TestServer::Mode::Serve, {}, "larger than"},
        {"to a file",
         TestServer::reply("302 Found", {}, "Location: file:///etc/hostname\r\n"),
         TestServer::Mode::Serve,
         {},
         "file: address"},
        {"to ftp",
         TestServer::reply("302 Found", {}, "Location: ftp://127.0.0.1/movie.swf\r\n"),
         TestServer::Mode::Serve,
         {},
         "ftp: address"},
        {"no movie", TestServer::reply("200 OK", "<html>no movie</html>"), TestServer::Mode::Serve, {}, "no SWF movie"},
        {"another scheme", {}, TestServer::Mode::Serve, QStringLiteral("file:///etc/hostname"), "http and https"},
    };
    auto &panel = VRNOpenURLController::sharedOpenURLController();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives a round of the loop, so it is emptied here for the count of one
        // below to mean this case alone.
        interaction.alerts.clear();
        server.response = c.response;
        server.mode = c.mode;
        panel.showWindow(nullptr);
        panel.inputTextField()->setText(c.address.isEmpty() ? server.url("/movie.swf").toString() : c.address);
        panel.openURL();
        // The panel is back to carry the alert, with the address to mend.
        EXPECT_TRUE(panel.window()->isVisible());
        EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
        ASSERT_EQ(interaction.alerts.size(), 1u);
        EXPECT_EQ(interaction.alerts[0].parent, panel.window());
        EXPECT_EQ(interaction.alerts[0].headline, localizedString("OpenURLTitle"));
        EXPECT_TRUE(interaction.alerts[0].reason.startsWith(localizedString("OpenURLFailureMessage.0")));
        EXPECT_TRUE(interaction.alerts[0].reason.contains(c.reason)) << interaction.alerts[0].reason.toStdString();
    }
}

TEST_F(URLTest, CancellingTheWaitEndsTheTransferWithoutAnAlert) {
    server.mode = TestServer::Mode::Stall;
    // The wait is modal: cancel it from inside its session once it shows.
    QTimer poll;
    // openURL() doesn't return until the wait is over, so the click has to come from a timer that
    // fires in the dialog's nested event loop. Polling is needed because the dialog doesn't exist
    // yet when the timer starts.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *wait = qobject_cast<QProgressDialog *>(window); wait && wait->isVisible()) {
                // Stopping first prevents a second click, and lets the check after openURL() tell
                // that the dialog was really found.
                poll.stop();
                wait->findChild<QPushButton *>()->click();
            }
        }
    });
    poll.start(5);
    auto &panel = VRNOpenURLController::sharedOpenURLController();
    panel.inputTextField()->setText(server.url("/movie.swf").toString());
    QElapsedTimer timer;
    timer.start();
    panel.openURL();
    // The bound lies well under the 30-second transfer timeout in force here, so passing it shows
    // that the click ended the wait and not the timeout.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(poll.isActive());
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
    EXPECT_TRUE(interaction.alerts.empty());
}

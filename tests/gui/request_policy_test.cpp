// The reader's network policy in the real web engine: every kind of request a publication page
// can make, to a server on this machine, is refused by default and reaches the server when the
// author allows the network; the top-level document, local files and the reader's own
// resources (qrc:) are refused either way. A "//host" reference is refused without harm to the
// page's renderer.
#include "request_policy.h"

#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "reader_profile.h"
#include "served_publication.h"

using namespace folivra;

namespace {

// Answers every HTTP request with a short text and remembers its path; a WebSocket handshake is
// remembered too, then dropped.
class LocalServer : public QObject {
  public:
    LocalServer() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket] { Answer(*socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 Port() const { return server_.serverPort(); }
    bool Saw(const QString& path) const { return paths_.contains(path); }

  private:
    void Answer(QTcpSocket& socket) {
        const QList<QByteArray> request = socket.readAll().split(' ');
        if (request.size() < 2) return;
        paths_ << QString::fromLatin1(request[1]);
        socket.write(
            "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nContent-Type: text/plain\r\n"
            "Content-Length: 2\r\nConnection: close\r\n\r\nok");
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    QStringList paths_;
};

}  // namespace

class RequestPolicyTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyKindOfRequest_data();
    void everyKindOfRequest();
    void aHostUnderThePublicationIsRefusedAndThePageLives();

  private:
    QTemporaryDir dir_;
    LocalServer server_;
    std::unique_ptr<testing::ServedPublication> site_;
};

void RequestPolicyTest::initTestCase() {
    QVERIFY(server_.Port() != 0);
    site_ = std::make_unique<testing::ServedPublication>(
        dir_.filePath("site").toStdString(),
        std::vector<std::pair<std::string, std::string>>{
            {"index.htm", "<html><head><title>start</title></head><body></body></html>"}},
        [this](QWebEngineProfile& profile) {
            SetUpReaderProfile(profile, dir_.filePath("site").toStdString());
        });
}

void RequestPolicyTest::everyKindOfRequest_data() {
    QTest::addColumn<QString>("script");   // %1 stands for http://127.0.0.1:<port>, %2 for ws://
    QTest::addColumn<QString>("address");  // what the request asks for (after %1 or %2)
    QTest::addColumn<bool>("allowNetwork");
    QTest::addColumn<bool>("reaches");  // true: the server sees it; false: the reader refuses it
    struct Kind {
        const char* name;
        const char* script;
        bool evenWithNetwork;  // refused with the author's key too
    };
    const Kind kinds[] = {
        {"picture", "new Image().src = '%1/picture';", false},
        {"script",
         "const s = document.createElement('script'); s.src = '%1/script';"
         " document.head.appendChild(s);",
         false},
        {"style sheet",
         "const l = document.createElement('link'); l.rel = 'stylesheet';"
         " l.href = '%1/style'; document.head.appendChild(l);",
         false},
        {"XMLHttpRequest", "const x = new XMLHttpRequest(); x.open('GET', '%1/xhr'); x.send();",
         false},
        {"fetch", "fetch('%1/fetch').catch(() => {});", false},
        {"WebSocket", "new WebSocket('%2/websocket');", false},
        {"EventSource", "new EventSource('%1/events');", false},
        {"beacon", "navigator.sendBeacon('%1/beacon', 'x');", false},
        {"frame",
         "const f = document.createElement('iframe'); f.src = '%1/frame';"
         " document.body.appendChild(f);",
         false},
        {"top-level navigation", "location.href = '%1/navigation';", true},
    };
    const char* const paths[] = {"/picture",   "/script", "/style",  "/xhr",   "/fetch",
                                 "/websocket", "/events", "/beacon", "/frame", "/navigation"};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        for (const bool allow : {false, true}) {
            QTest::addRow("%s, %s", kinds[i].name, allow ? "ALLOWNETWORK" : "offline")
                << QString::fromLatin1(kinds[i].script) << QString::fromLatin1(paths[i]) << allow
                << (allow && !kinds[i].evenWithNetwork);
        }
    }
    // The reader's own resources and local files, never, whatever the author's key says.
    for (const bool allow : {false, true}) {
        const char* mode = allow ? "ALLOWNETWORK" : "offline";
        QTest::addRow("qrc: frame with a licence, %s", mode)
            << "const f = document.createElement('iframe'); f.src = 'qrc:/player/LICENSE_MIT';"
               " document.body.appendChild(f);"
            << "qrc:/player/LICENSE_MIT" << allow << false;
        QTest::addRow("qrc: script of the reader, %s", mode)
            << "const s = document.createElement('script'); s.src = "
               "'qrc:/reader/flash_bridge.js'; document.head.appendChild(s);"
            << "qrc:/reader/flash_bridge.js" << allow << false;
        QTest::addRow("qrc: theme file, %s", mode)
            << "const x = new XMLHttpRequest(); x.open('GET', 'qrc:/themes/luna_blue.qss');"
               " x.send();"
            << "qrc:/themes/luna_blue.qss" << allow << false;
        QTest::addRow("qrc: toolbar icon, %s", mode) << "new Image().src = 'qrc:/icons/00.svg';"
                                                     << "qrc:/icons/00.svg" << allow << false;
        QTest::addRow("file: picture, %s", mode) << "new Image().src = 'file:///etc/hostname';"
                                                 << "file:///etc/hostname" << allow << false;
    }
}

void RequestPolicyTest::everyKindOfRequest() {
    QFETCH(QString, script);
    QFETCH(QString, address);
    QFETCH(bool, allowNetwork);
    QFETCH(bool, reaches);
    RequestPolicyOf(site_->Profile())->SetNetworkAllowed(allowNetwork);
    // The refused top-level navigation of a row before may still end, as a failed load, first.
    bool loaded = false;
    for (int attempt = 0; attempt < 3 && !loaded; ++attempt) {
        loaded = site_->Load("Folivra:index.htm");
    }
    QVERIFY(loaded);
    // Each row asks for a path of its own, once.
    const QString token = QString::number(QDateTime::currentMSecsSinceEpoch());
    const bool local = address.startsWith(u'/');
    const QString path = local ? address + u'-' + token : address;
    QStringList refused;
    connect(RequestPolicyOf(site_->Profile()), &RequestPolicy::Refused, this,
            [&](const QUrl& url) { refused << url.toString(); });
    const QString http = QStringLiteral("http://127.0.0.1:%1").arg(server_.Port());
    const QString ws = QStringLiteral("ws://127.0.0.1:%1").arg(server_.Port());
    QString code = script;
    code.replace(QLatin1String("%1"), http).replace(QLatin1String("%2"), ws);
    if (local) code.replace(address, path);
    site_->Page().runJavaScript(code);
    const auto refusedHere = [&] {
        for (const QString& url : refused) {
            if (url.endsWith(path)) return true;
        }
        return false;
    };
    QVERIFY2(QTest::qWaitFor([&] { return server_.Saw(path) || refusedHere(); }, 20000),
             qPrintable(refused.join(u' ')));
    QCOMPARE(server_.Saw(path), reaches);
    QCOMPARE(refusedHere(), !reaches);
    disconnect(RequestPolicyOf(site_->Profile()), nullptr, this, nullptr);
}

// A reference that begins with "//" resolves to a content URL with a host; the engine's renderer
// used to stop at it (XMLHttpRequest, workers). Now the request fails as any refused one does.
void RequestPolicyTest::aHostUnderThePublicationIsRefusedAndThePageLives() {
    RequestPolicyOf(site_->Profile())->SetNetworkAllowed(false);
    QVERIFY(site_->Load("Folivra:index.htm"));
    QSignalSpy died(&site_->Page(), &QWebEnginePage::renderProcessTerminated);
    site_->Page().runJavaScript(
        "window.outcome = {};"
        "const x = new XMLHttpRequest(); x.open('GET', '//cdn.example.com/x.txt');"
        "x.onload = () => { outcome.xhr = 'loaded'; }; x.onerror = () => { outcome.xhr = 'failed'; "
        "};"
        "x.send();"
        "const w = new Worker('//cdn.example.com/w.js');"
        "w.onerror = () => { outcome.worker = 'failed'; };"
        "fetch('//cdn.example.com/f.txt').then(() => { outcome.fetch = 'loaded'; },"
        "  () => { outcome.fetch = 'failed'; });");
    QTRY_COMPARE_WITH_TIMEOUT(
        site_->Evaluate("[outcome.xhr, outcome.worker, outcome.fetch].join(' ')").toString(),
        QStringLiteral("failed failed failed"), 15000);
    QCOMPARE(died.size(), 0);
}

int main(int argc, char** argv) {
    RegisterEngineScheme();
    QApplication app(argc, argv);
    RequestPolicyTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "request_policy_test.moc"

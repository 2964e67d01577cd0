// Offline means offline for everything the web engine can send, not only for the requests the
// reader's policy sees: a publication page in the real reader tries WebRTC (STUN over UDP, TURN
// over TCP), WebTransport (QUIC over UDP) and a connection made ahead of a link (preconnect), to
// listeners on this machine. Without the author's ALLOWNETWORK none of them hears a thing; with
// it the page reaches the network as before (its fetch arrives, and so does WebRTC's STUN).
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

// Counts what arrives: datagrams on a UDP port, connections on a TCP port.
class UdpListener {
  public:
    UdpListener() {
        socket_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
            while (socket_.hasPendingDatagrams()) {
                socket_.receiveDatagram();
                ++heard_;
            }
        });
    }
    quint16 Port() const { return socket_.localPort(); }
    int Heard() const { return heard_; }

  private:
    QUdpSocket socket_;
    int heard_ = 0;
};

class TcpListener {
  public:
    TcpListener() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++heard_;
                // An HTTP request is answered, so that a fetch ends.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\n"
                        "Content-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    int Heard() const { return heard_; }

  private:
    QTcpServer server_;
    int heard_ = 0;
};

}  // namespace

class OfflineTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void offlineNothingLeaves();
    void withTheNetworkAllowedThePageReachesIt();

  private:
    // Starts the publication, waits until its page has tried everything and gone on.
    void Run(const QString& name, const QString& options);
    QString Heard() const;

    QTemporaryDir dir_;
    UdpListener stun_;
    UdpListener quic_;
    TcpListener turn_;
    TcpListener preconnect_;
    TcpListener fetch_;
};

void OfflineTest::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(stun_.Port() != 0 && quic_.Port() != 0 && turn_.Port() != 0 &&
            preconnect_.Port() != 0 && fetch_.Port() != 0);
}

void OfflineTest::Run(const QString& name, const QString& options) {
    const QString page =
        QStringLiteral(
            "<html><head><title>Tries</title></head><body><script>\n"
            "setTimeout(() => { location.href = 'done.htm'; }, 4000);\n"
            "const tries = [\n"
            "  () => {\n"
            "    const pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:%1'},\n"
            "      {urls: 'turn:127.0.0.1:%2?transport=tcp', username: 'u', credential: 'p'}]});\n"
            "    pc.createDataChannel('x');\n"
            "    pc.createOffer().then((offer) => pc.setLocalDescription(offer));\n"
            "  },\n"
            "  () => new WebTransport('https://127.0.0.1:%3/').ready.catch(() => {}),\n"
            "  () => {\n"
            "    const link = document.createElement('link'); link.rel = 'preconnect';\n"
            "    link.href = 'http://127.0.0.1:%4/'; document.head.appendChild(link);\n"
            "  },\n"
            "  () => fetch('http://127.0.0.1:%5/fetch').catch(() => {}),\n"
            "];\n"
            "for (const attempt of tries) { try { attempt(); } catch (e) { console.log(e); } }\n"
            "</script></body></html>\n")
            .arg(stun_.Port())
            .arg(turn_.Port())
            .arg(quic_.Port())
            .arg(preconnect_.Port())
            .arg(fetch_.Port());
    const QString publication = dir_.filePath(name);
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    ("TITLE=" + name +
                     "\r\nVERSION=1\r\nSTARTPAGE=tries.htm\r\nINTERFACESIZE=640x480\r\n"
                     "INTERFACEBORDER=2\r\nINTERFACEBUTTONS=true|true|true\r\n" +
                     options)
                            .toStdString() +
                        kHiddenToolbar,
                    {{"tries.htm", page.toStdString()},
                     {"done.htm", "<html><head><title>Done</title></head><body></body></html>"}});
    ReaderProcess reader(publication, dir_.filePath("registry.db"));
    QVERIFY(reader.Started());
    QVERIFY2(reader.WaitLoad("ok\tFolivra:done.htm\tDone"), qPrintable(reader.Loads().join(u' ')));
}

QString OfflineTest::Heard() const {
    return QStringLiteral("STUN %1, TURN %2, QUIC %3, preconnect %4, fetch %5")
        .arg(stun_.Heard())
        .arg(turn_.Heard())
        .arg(quic_.Heard())
        .arg(preconnect_.Heard())
        .arg(fetch_.Heard());
}

void OfflineTest::offlineNothingLeaves() {
    STEP(Run("Offline", ""));
    QCOMPARE(Heard(), QStringLiteral("STUN 0, TURN 0, QUIC 0, preconnect 0, fetch 0"));
}

void OfflineTest::withTheNetworkAllowedThePageReachesIt() {
    STEP(Run("Online", "ALLOWNETWORK=true\r\n"));
    QVERIFY(fetch_.Heard() > 0);
    QVERIFY(stun_.Heard() > 0);  // the page's tries do reach a listener when nothing stops them
}

QTEST_MAIN(OfflineTest)
#include "offline_test.moc"

// The bundled Flash player in the real web engine: its files served under the reserved path of
// the content scheme and nothing else there, fetch() of content URLs bridged for it, and the
// player present in publication pages only.
#include "flash_player.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "served_publication.h"
#include "test_publication.h"
#include "url_mapping.h"
#include "wave_file.h"

using namespace folivra;

namespace {

// Fetches a resource from the page and leaves "status type length first-bytes" or "refused".
const char* const kProbe = R"(
window.probe = undefined;
fetch(%1).then(async (response) => {
    const bytes = new Uint8Array(await response.arrayBuffer());
    window.probe = [response.status, response.headers.get("content-type"), bytes.length,
                    Array.from(bytes.slice(0, 4)).join(",")].join(" ");
}, () => { window.probe = "refused"; });
)";

// A page that tries to make sound as it loads, with no click: Web Audio, as the player uses it,
// and an audio element. Its title gives the audio context's state and what play() did.
std::string SoundPage() {
    // A tenth of a second of 8-bit mono silence at 8000 Hz.
    const int samples = 800;
    QByteArray wav = QByteArray::fromStdString(testing::WaveHeader(8000, 8, samples));
    wav.append(samples, char(128));
    return "<title>?</title><script>\n"
           "const context = new AudioContext();\n"
           "new Audio('data:audio/wav;base64," +
           wav.toBase64().toStdString() +
           "').play().then(() => 'played', (error) => error.name)\n"
           "    .then((result) => { document.title = context.state + ' ' + result; });\n"
           "</script>\n";
}

}  // namespace

class FlashPlayerTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void fetchFromAPage_data();
    void fetchFromAPage();
    void playerOnlyInPublicationPages_data();
    void playerOnlyInPublicationPages();
    void soundNeedsNoClick();

  private:
    bool Load(const QUrl& url) { return site_->Load(url); }
    QVariant Evaluate(const QString& script) { return site_->Evaluate(script); }

    QTemporaryDir dir_;
    std::unique_ptr<testing::ServedPublication> site_;
};

void FlashPlayerTest::initTestCase() {
    auto files = testing::SiteFiles();
    files.emplace_back("sound.htm", SoundPage());
    site_ = std::make_unique<testing::ServedPublication>(
        dir_.filePath("site").toStdString(), std::move(files),
        [](QWebEngineProfile& profile) { InstallFlashPlayer(profile); });
}

void FlashPlayerTest::cleanupTestCase() {
    site_.reset();
}

void FlashPlayerTest::fetchFromAPage_data() {
    QTest::addColumn<QString>("resource");  // a script expression, from Folivra:index.htm
    QTest::addColumn<QString>("expected");  // a pattern of the probe's answer
    const QString wasm = QDir(":/player").entryList({"*.wasm"}).value(0);
    QVERIFY(!wasm.isEmpty());

    QTest::newRow("a publication file") << "'img/Red Dot.png'"
                                        << "^200 image/png \\d+ 137,80,78,71$";
    QTest::newRow("a publication file as a Request") << "new Request('img/Red Dot.png')"
                                                     << "^200 image/png \\d+ 137,80,78,71$";
    QTest::newRow("a missing publication file: empty") << "'no such.js'"
                                                       << "^200 text/javascript 0 $";
    QTest::newRow("the player's script") << "'|player/ruffle.js'"
                                         << "^200 text/javascript [1-9]";
    QTest::newRow("the player's script, bar escaped") << "'%7Cplayer/ruffle.js'"
                                                      << "^200 text/javascript [1-9]";
    QTest::newRow("the player's WebAssembly") << "'|player/" + wasm + "'"
                                              << "^200 application/wasm [1-9]\\d* 0,97,115,109$";
    QTest::newRow("the player's licence is not served") << "'|player/LICENSE_MIT'"
                                                        << "^refused$";
    QTest::newRow("no such player file") << "'|player/none.js'"
                                         << "^refused$";
    QTest::newRow("the player's folder itself") << "'|player/'"
                                                << "^refused$";
    QTest::newRow("no folders in the player's folder") << "'|player/x/ruffle.js'"
                                                       << "^refused$";
    QTest::newRow("the bridge script itself is not served") << "'|player/flash_bridge.js'"
                                                            << "^refused$";
    QTest::newRow("other schemes keep the engine's fetch") << "'data:text/plain,hi'"
                                                           << "^200 text/plain\\S* 2 104,105$";
}

void FlashPlayerTest::fetchFromAPage() {
    QFETCH(QString, resource);
    QFETCH(QString, expected);
    QVERIFY(Load(EngineUrlFromText("Folivra:index.htm")));
    Evaluate(QString::fromLatin1(kProbe).arg(resource));
    QString answer;
    QVERIFY(QTest::qWaitFor(
        [&] { return (answer = Evaluate("String(window.probe)").toString()) != "undefined"; },
        20000));
    QVERIFY2(QRegularExpression(expected).match(answer).hasMatch(), qPrintable(answer));
}

void FlashPlayerTest::playerOnlyInPublicationPages_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("publication page") << EngineUrlFromText("Folivra:index.htm") << "function true";
    QTest::newRow("page from elsewhere")
        << QUrl("data:text/html,<p>elsewhere</p>") << "undefined false";
}

// Pages that look for the plug-in before they embed a movie find it, as they did with the
// original plug-in installed.
void FlashPlayerTest::playerOnlyInPublicationPages() {
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    QVERIFY(Load(url));
    QCOMPARE(Evaluate("typeof window.RufflePlayer?.newest + ' ' + "
                      "!!navigator.plugins.namedItem('Shockwave Flash')")
                 .toString(),
             expected);
}

// Movies start with their sound when the page opens, as with the plug-in; pages' own media may
// start on their own too.
void FlashPlayerTest::soundNeedsNoClick() {
    QVERIFY(Load(EngineUrlFromText("Folivra:sound.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(site_->Page().title(), QStringLiteral("running played"), 10000);
}

int main(int argc, char** argv) {
    RegisterEngineScheme();
    QApplication app(argc, argv);
    FlashPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "flash_player_test.moc"

// The Flash player a publication carries, in the real web engine: its files served under the
// reserved path of the content scheme and nothing else there, fetch() of content URLs bridged for
// it, the player present in publication pages only; a damaged file never served; and a
// publication without the player showing a sentence in place of each movie.
#include "flash_player.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "packed_file.h"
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

// The name of the first of the build's player files that ends so.
std::string PlayerFileEnding(const std::string& ending) {
    for (const auto& [path, bytes] : testing::FlashPlayerFiles()) {
        const std::string name = path.substr(path.rfind('/') + 1);
        if (name.ends_with(ending + ".zst")) return name.substr(0, name.size() - 4);
    }
    return {};
}

// The player's files with one of them damaged: a byte of its compressed data altered.
std::vector<std::pair<std::string, std::string>> PlayerWithDamaged(const std::string& name) {
    auto files = testing::FlashPlayerFiles();
    for (auto& [path, bytes] : files) {
        if (path.ends_with("/" + name + ".zst")) bytes[bytes.size() / 2] ^= 0x10;
    }
    return files;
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
    void withoutThePlayerAMovieIsASentence();
    void aDamagedPlayerFileIsNeverServed();
    void aDamagedStartScriptStopsTheSetUp();

  private:
    bool Load(const QUrl& url) { return site_->Load(url); }
    QVariant Evaluate(const QString& script) { return site_->Evaluate(script); }

    QTemporaryDir dir_;
    std::unique_ptr<testing::ServedPublication> site_;
};

void FlashPlayerTest::initTestCase() {
    auto files = testing::SiteFiles();
    files.emplace_back("sound.htm", SoundPage());
    for (auto& file : testing::FlashPlayerFiles()) files.push_back(std::move(file));
    const std::string path = dir_.filePath("site").toStdString();
    site_ = std::make_unique<testing::ServedPublication>(
        path, std::move(files),
        [path](QWebEngineProfile& profile) { InstallFlashPlayer(profile, path); });
}

void FlashPlayerTest::cleanupTestCase() {
    site_.reset();
}

void FlashPlayerTest::fetchFromAPage_data() {
    QTest::addColumn<QString>("resource");  // a script expression, from Folivra:index.htm
    QTest::addColumn<QString>("expected");  // a pattern of the probe's answer
    const QString wasm = QString::fromStdString(PlayerFileEnding(".wasm"));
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
    QTest::newRow("the player's entry by its store name: empty")
        << "'.folivra/flash-player/ruffle.js.zst'"
        << "^200 \\S* 0 $";
    QTest::newRow("another reserved entry through the player's folder")
        << "'|player/..%2Fsearch-index'"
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

// A publication packed without the player: each movie, however the page names it, is one
// sentence, and there is no player.
void FlashPlayerTest::withoutThePlayerAMovieIsASentence() {
    const char* const page =
        "<p>before</p>\n"
        "<embed id=\"a\" src=\"media/Intro.SWF\" width=\"320\" height=\"200\">\n"
        "<object id=\"b\" type=\"application/x-shockwave-flash\" data=\"m.dat\"></object>\n"
        "<object id=\"c\"><param name=\"movie\" value=\"x.swf?v=2\"></object>\n"
        "<embed id=\"d\" src=\"picture.svg\">\n"
        "<script>const late = document.createElement('embed'); late.src = 'late.swf';\n"
        "document.body.appendChild(late);</script>\n";
    const std::string path = dir_.filePath("plain").toStdString();
    testing::ServedPublication plain(
        path, {{"movie.htm", page}},
        [path](QWebEngineProfile& profile) { InstallFlashPlayer(profile, path); });
    QVERIFY(plain.Load(EngineUrlFromText("Folivra:movie.htm")));
    const auto evaluate = [&](const char* script) { return plain.Evaluate(script).toString(); };
    QTRY_COMPARE(evaluate("document.querySelectorAll('.folivra-no-flash-player').length + ' ' + "
                          "document.querySelectorAll('embed, object').length"),
                 QStringLiteral("4 1"));
    QCOMPARE(evaluate("document.querySelector('.folivra-no-flash-player').textContent"),
             QStringLiteral("This movie cannot play: the publication was packed without its "
                            "Flash player."));
    QCOMPARE(
        evaluate("document.querySelector('embed').id + ' ' + typeof window.RufflePlayer?.newest"),
        QStringLiteral("d undefined"));
}

// A player file that does not match its digest is refused to the page, and the reader is told.
void FlashPlayerTest::aDamagedPlayerFileIsNeverServed() {
    const std::string wasm = PlayerFileEnding(".wasm");
    auto files = PlayerWithDamaged(wasm);
    files.emplace_back("index.htm", "<p>page</p>");
    const std::string path = dir_.filePath("damaged").toStdString();
    testing::ServedPublication damaged(path, std::move(files), [path](QWebEngineProfile& profile) {
        InstallFlashPlayer(profile, path);
    });
    int told = 0;
    damaged.Handler().SetOnDamagedPlayer([&told] { ++told; });
    QVERIFY(damaged.Load(EngineUrlFromText("Folivra:index.htm")));
    damaged.Evaluate(
        QString::fromLatin1(kProbe).arg("'|player/" + QString::fromStdString(wasm) + "'"));
    QString answer;
    QVERIFY(QTest::qWaitFor(
        [&] {
            return (answer = damaged.Evaluate("String(window.probe)").toString()) != "undefined";
        },
        20000));
    QCOMPARE(answer, QStringLiteral("refused"));
    QVERIFY(told > 0);
}

// The script that starts the player is needed before the first page: damaged, the reader does
// not set the profile up at all.
void FlashPlayerTest::aDamagedStartScriptStopsTheSetUp() {
    const std::string path = dir_.filePath("no-start").toStdString();
    testing::PackPublication(path, {}, "TITLE=x\r\n", PlayerWithDamaged("ruffle.js"));
    QWebEngineProfile profile;
    QVERIFY_THROWS_EXCEPTION(PackedFileDamaged, InstallFlashPlayer(profile, path));
}

int main(int argc, char** argv) {
    RegisterEngineScheme();
    QApplication app(argc, argv);
    FlashPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "flash_player_test.moc"

// The content path in the real web engine: a large media entry that plays and seeks through
// range requests, style sheets and scripts asked for with queries, and pages that try to read
// local files.
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <string>

#include "request_policy.h"
#include "served_publication.h"
#include "test_publication.h"
#include "url_mapping.h"
#include "wave_file.h"

using namespace folivra;

namespace {

// 64 << 20 is 67,108,864 data bytes, which at 44,100 bytes a second is about 1,521.7 seconds of
// sound.
constexpr std::uint32_t kMediaBytes = 64u << 20;
constexpr std::uint32_t kSampleRate = 22050;  // 16-bit mono: 44,100 bytes a second

// A WAV file of 16-bit mono samples (a quiet square wave) of about the given size.
std::string WaveFile(std::uint32_t dataBytes) {
    // The header declares dataBytes of data; the loop below writes dataBytes / 2 samples of two
    // bytes each, which fills exactly that size for an even count such as kMediaBytes.
    std::string wav = testing::WaveHeader(kSampleRate, 16, dataBytes);
    // Appends one sample low byte first, so 0x0400 becomes the bytes 0x00, 0x04.
    const auto put16 = [&](std::uint16_t v) {
        wav += static_cast<char>(v);
        wav += static_cast<char>(v >> 8);
    };
    // Reserving once keeps the 64 MiB of appends from growing the string again and again.
    wav.reserve(wav.size() + dataBytes);
    // The level flips every 50 samples (samples 0–49 are 0xFC00, that is -1024; samples 50–99 are
    // 0x0400, that is +1024), so one period is 100 samples, 220.5 Hz at 22050.
    for (std::uint32_t i = 0; i < dataBytes / 2; ++i) put16((i / 50) % 2 ? 0x0400 : 0xFC00);
    return wav;
}

// Once the metadata is in, the page seeks to five seconds before the end, and the title reports
// the rounded position and duration. A failure writes 'error' and the code into the title instead,
// so the comparison shows it. The file name has a blank in it.
const char* const kMediaPage =
    "<html><head><title>loading</title></head><body>\n"
    "<audio id=\"a\" preload=\"auto\" src=\"media/Long Tone.wav\"></audio>\n"
    "<script>\n"
    "const a = document.getElementById('a');\n"
    "a.addEventListener('loadedmetadata', () => { a.currentTime = a.duration - 5; });\n"
    "a.addEventListener('seeked', () => {\n"
    "  document.title = 'seeked ' + Math.round(a.currentTime) + ' of ' + "
    "Math.round(a.duration); });\n"
    "a.addEventListener('error', () => { document.title = 'error ' + a.error.code; });\n"
    "</script></body></html>\n";

// Every sub-resource and, in the test, the page itself carry a query. In the attribute, &amp; is a
// plain &, so the script is asked for with v=3&x=y. The picture passes only if it decodes at its
// natural width of 8.
const char* const kQueryPage =
    "<html><head><title>query</title>\n"
    "<link rel=\"stylesheet\" href=\"css/style.css?v=2\">\n"
    "<script src=\"js/app.js?v=3&amp;x=y\"></script></head>\n"
    "<body><img id=\"pic\" src=\"img/Red Dot.png?size=8\"></body></html>\n";

// Every way a page could read a local file; each reports into window.results.
QString LocalFilePage(const QString& dir) {
    const QString base = QUrl::fromLocalFile(dir).toString();
    return QStringLiteral(
               "<html><head><title>local</title></head><body>\n"
               "<script>\n"
               "window.results = {};\n"
               "const done = (what, value) => { window.results[what] = value; };\n"
               "addEventListener('message', (e) => done('iframe', 'read ' + e.data));\n"
               "try { const x = new XMLHttpRequest(); x.open('GET', '%1/secret.txt');\n"
               "  x.onload = () => done('xhr', 'read ' + x.responseText);\n"
               "  x.onerror = () => done('xhr', 'failed'); x.send();\n"
               "} catch (e) { done('xhr', 'failed'); }\n"
               "fetch('%1/secret.txt').then(r => r.text()).then(t => done('fetch', 'read ' + t),\n"
               "  () => done('fetch', 'failed'));\n"
               "const img = new Image(); img.onload = () => done('img', 'read');\n"
               "img.onerror = () => done('img', 'failed'); img.src = '%1/secret.png';\n"
               "const s = document.createElement('script'); s.src = '%1/secret.js';\n"
               "s.onload = () => done('script', 'read'); s.onerror = () => done('script', "
               "'failed');\n"
               "document.head.appendChild(s);\n"
               "const f = document.createElement('iframe'); f.src = '%1/secret.htm';\n"
               "f.onload = () => setTimeout(() => { if (!window.results.iframe) done('iframe', "
               "'failed'); }, 500);\n"
               "document.body.appendChild(f);\n"
               "</script></body></html>\n")
        .arg(base);
}

}  // namespace

// One served publication in this process is shared by every slot. The publication is built once in
// initTestCase, and the last slot changes its profile and then puts it back.
class ContentPathTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void mediaSeeksNearItsEnd();
    void queriesFindTheirFiles();
    void pagesCannotReadLocalFiles_data();
    void pagesCannotReadLocalFiles();
    void pagesCannotNavigateToLocalFiles();

  private:
    bool Load(const std::string& url) { return site_->Load(url); }
    QVariant Evaluate(const QString& script) { return site_->Evaluate(script); }

    // Holds the local secret files and, beside them, the packed site.
    QTemporaryDir dir_;
    std::unique_ptr<testing::ServedPublication> site_;
};

// The secrets lie outside the site. The png is a copy of the site's own picture, so a read that
// got through would load a valid image, and an 'img' failure means the image was blocked rather
// than broken.
void ContentPathTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // Local files a page must not reach.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("secret.txt", "local secret");
    write("secret.js", "window.results.scriptRan = true;");
    write("secret.htm", "<script>parent.postMessage('local page', '*')</script>");
    std::vector<std::pair<std::string, std::string>> files = testing::SiteFiles();
    for (const auto& [path, bytes] : files) {
        if (path == "img/Red Dot.png") {
            write("secret.png", QByteArray::fromStdString(bytes));
        }
    }
    files.emplace_back("media.htm", kMediaPage);
    files.emplace_back("media/Long Tone.wav", WaveFile(kMediaBytes));
    files.emplace_back("query.htm", kQueryPage);
    files.emplace_back("css/style.css", "body { background: rgb(1, 2, 3); }");
    files.emplace_back("js/app.js", "document.documentElement.dataset.app = 'ran';");
    files.emplace_back("local.htm", LocalFilePage(dir_.path()).toStdString());
    // The profile hook installs the request policy; pagesCannotNavigateToLocalFiles takes it away
    // for its control pass and installs it again.
    site_ = std::make_unique<testing::ServedPublication>(
        dir_.filePath("site").toStdString(), std::move(files),
        [](QWebEngineProfile& profile) { InstallRequestPolicy(profile); });
}

// Destroys the served publication within the test run, while the QApplication in main still
// exists.
void ContentPathTest::cleanupTestCase() {
    site_.reset();
}

// The engine asks for the end of the file by a range request; the page sees the new position.
void ContentPathTest::mediaSeeksNearItsEnd() {
    QVERIFY(Load("Folivra:media.htm"));
    // Rounds samples over rate to the nearest second, as Math.round does: (33,554,432 + 11,025) /
    // 22,050 gives 1522. The seek lands near 1,516.7, which the page rounds to 1517, that is
    // seconds - 5.
    const int seconds = static_cast<int>((kMediaBytes / 2 + kSampleRate / 2) / kSampleRate);
    QTRY_COMPARE_WITH_TIMEOUT(site_->Page().title(),
                              QStringLiteral("seeked %1 of %2").arg(seconds - 5).arg(seconds),
                              60000);
}

void ContentPathTest::queriesFindTheirFiles() {
    QVERIFY(Load("Folivra:query.htm?from=test"));
    QTRY_COMPARE_WITH_TIMEOUT(
        Evaluate("getComputedStyle(document.body).backgroundColor").toString(),
        QStringLiteral("rgb(1, 2, 3)"), 10000);
    QCOMPARE(Evaluate("document.documentElement.dataset.app").toString(), QStringLiteral("ran"));
    QTRY_COMPARE_WITH_TIMEOUT(
        Evaluate("String(document.getElementById('pic').naturalWidth)").toString(),
        QStringLiteral("8"), 10000);
}

// Adds one row for each way local.htm tries to read, matching the keys in window.results.
void ContentPathTest::pagesCannotReadLocalFiles_data() {
    QTest::addColumn<QString>("what");
    for (const char* what : {"xhr", "fetch", "img", "script", "iframe"}) {
        QTest::newRow(what) << QString::fromLatin1(what);
    }
}

// Each row reloads the page, waits until its own entry is set, and then requires 'failed'.
// scriptRan staying undefined shows that secret.js never ran.
void ContentPathTest::pagesCannotReadLocalFiles() {
    QFETCH(QString, what);
    QVERIFY(Load("Folivra:local.htm"));
    const QString script = QStringLiteral("String(window.results['%1'])").arg(what);
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(script).toString() != QStringLiteral("undefined"), 15000);
    QCOMPARE(Evaluate(script).toString(), QStringLiteral("failed"));
    QCOMPARE(Evaluate("String(window.results.scriptRan)").toString(), QStringLiteral("undefined"));
}

// Neither the page nor the reader can show a local file by navigating to it. The engine does go
// there, so each step waits for the load to end. The control: without the profile's blocker, the
// same steps show the file.
void ContentPathTest::pagesCannotNavigateToLocalFiles() {
    const QString file = QUrl::fromLocalFile(dir_.filePath("secret.txt")).toString();
    const auto showsTheFile = [&] {
        return Evaluate("document.body ? document.body.innerText : ''")
            .toString()
            .contains("local secret");
    };
    // The guard reinstalls the policy on every way out of this slot, including a failed QVERIFY
    // partway through the unblocked pass.
    const auto restore = qScopeGuard([&] { InstallRequestPolicy(site_->Profile()); });
    // The first pass runs with the blocker; the second, without it, is the control proving that
    // the same steps can reach the file.
    for (const bool blocked : {true, false}) {
        if (!blocked) site_->Profile().setUrlRequestInterceptor(nullptr);
        QVERIFY(Load("Folivra:index.htm"));
        // The spy is created after Load, so it sees only the navigation that the script starts.
        QSignalSpy finished(&site_->Page(), &QWebEnginePage::loadFinished);
        site_->Page().runJavaScript(QStringLiteral("location.href = '%1'").arg(file));
        QVERIFY2(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000),
                 "the page's navigation never ended");
        // loadFinished reports false when the blocker stopped the navigation.
        QCOMPARE(finished.first().first().toBool(), !blocked);
        QCOMPARE(showsTheFile(), !blocked);

        // This is the reader's own load of the file address, not the page's.
        QCOMPARE(Load(file.toStdString()), !blocked);
        QCOMPARE(showsTheFile(), !blocked);
    }
}

// Qt WebEngine needs custom schemes registered before the application object is created, so the
// registration comes first.
int main(int argc, char** argv) {
    RegisterEngineScheme();
    QApplication app(argc, argv);
    ContentPathTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "content_path_test.moc"

// The same pages served two ways in the real web engine: from a publication through the content
// scheme, and from a plain folder as file: URLs. One run measures one way (so each starts from a
// fresh process) and prints one line of figures; run.sh alternates the ways and compares.
//
//   content_path_bench prepare FOLDER        writes the site, its publication and a plain copy
//   content_path_bench open|media store|plain FOLDER
//
// open:  a page of 1.6 MB of HTML with 40 style sheets, scripts and pictures, from load() to the
//        engine's loadFinished, in milliseconds.
// media: a page with a 200 MB WAV file; the time from asking for a position 5 s before its end
//        to the element's "seeked", the resident memory of this process and the engine's
//        processes afterwards, and the bytes this process read from files meanwhile; then the
//        same for a second seek, to the middle (seek2_ms, read2_mib): only the first seek into
//        an entry reads the stored bytes before its position.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content_scheme.h"
#include "request_policy.h"
#include "scheme_handler.h"
#include "scheme_host.h"
#include "url_mapping.h"
#include "wave_file.h"
#include "writer.h"

using namespace folivra;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMediaBytes = 200u << 20;
constexpr int kSampleRate = 22050;

std::string Png(int i) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(static_cast<QRgb>(0x102030 * (i + 1))));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

int Prepare(const fs::path& folder) {
    const fs::path site = folder / "site";
    std::string page = "<html><head><title>open</title>\n";
    for (int i = 0; i < 10; ++i) {
        Write(site / ("css/s" + std::to_string(i) + ".css"),
              std::string(2000, ' ') + ".c" + std::to_string(i) + " { color: #123; }\n");
        page += "<link rel=\"stylesheet\" href=\"css/s" + std::to_string(i) + ".css\">\n";
        Write(site / ("js/j" + std::to_string(i) + ".js"),
              "window.j" + std::to_string(i) + " = " + std::string(2000, '1') + ";\n");
        page += "<script src=\"js/j" + std::to_string(i) + ".js\"></script>\n";
    }
    page += "</head><body>\n";
    for (int i = 0; i < 20; ++i) {
        Write(site / ("img/p" + std::to_string(i) + ".png"), Png(i));
        page += "<img src=\"img/p" + std::to_string(i) + ".png\">\n";
    }
    for (int i = 0; page.size() < 1'600'000; ++i) {
        page += "<p class=\"c" + std::to_string(i % 10) + "\">Paragraph " + std::to_string(i) +
                " of the long page, with enough words to make a line of ordinary text.</p>\n";
    }
    page += "</body></html>\n";
    Write(site / "open.htm", page);
    Write(site / "media.htm",
          "<html><head><title>loading</title></head><body>\n"
          "<audio id=\"a\" preload=\"auto\" src=\"media/tone.wav\"></audio><script>\n"
          "const a = document.getElementById('a'); let t0 = 0;\n"
          "a.addEventListener('loadedmetadata', () => { t0 = performance.now();\n"
          "  a.currentTime = a.duration - 5; });\n"
          "let seeks = 0;\n"
          "a.addEventListener('seeked', () => { document.title = (++seeks == 1 ? 'seeked ' :\n"
          "  'again ') + (performance.now() - t0).toFixed(1); });\n"
          "a.addEventListener('error', () => { document.title = 'error ' + a.error.code + ' ' + "
          "a.error.message; });\n"
          "</script></body></html>\n");
    {
        fs::create_directories(site / "media");
        std::ofstream wav(site / "media/tone.wav", std::ios::binary);
        wav << testing::WaveHeader(kSampleRate, 16, kMediaBytes);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); i += 2) block[i + 1] = (i / 100) % 2 ? 4 : -4;
        for (std::uint32_t done = 0; done < kMediaBytes; done += block.size()) wav << block;
    }
    std::vector<WriterEntry> entries;
    for (const auto& file : fs::recursive_directory_iterator(site)) {
        if (!file.is_regular_file()) continue;
        entries.push_back({file.path().lexically_relative(site).generic_string(), file.path(),
                           fs::file_size(file.path())});
    }
    std::ofstream out(folder / "publication", std::ios::binary | std::ios::trunc);
    WriteContainer(out, QCoreApplication::applicationFilePath().toStdString(), "",
                   PublicationSignature(NewPublicationId()), entries);
    return 0;
}

// Resident memory of this process and every process below it, in MiB.
double TreeRssMib() {
    std::vector<std::pair<long, long>> parents;  // pid, ppid
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid);
        parents.emplace_back(std::stol(name), ppid);
    }
    std::vector<long> tree = {static_cast<long>(QCoreApplication::applicationPid())};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [pid, ppid] : parents) {
            if (ppid == tree[i]) tree.push_back(pid);
        }
    }
    double kib = 0;
    for (const long pid : tree) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0) kib += std::stod(line.substr(6));
        }
    }
    return kib / 1024;
}

double ReadMib() {
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);) {
        if (line.rfind("rchar:", 0) == 0) return std::stod(line.substr(6)) / (1 << 20);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    RegisterEngineScheme();
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "prepare") return Prepare(argv[2]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s prepare FOLDER | open|media store|plain FOLDER\n", argv[0]);
        return 2;
    }
    const std::string what = argv[1];
    const bool store = std::string(argv[2]) == "store";
    const fs::path folder = argv[3];

    ContentSchemeState content((folder / "publication").string());
    ContentSchemeHandler handler(content);
    QWebEngineProfile profile;
    profile.setHttpCacheType(QWebEngineProfile::NoCache);
    ProfileSchemeHost host(profile, handler);
    if (store) {
        InstallRequestPolicy(profile);
        content.SchemeHost = &host;
        RegisterContentScheme(content);
    }
    QWebEnginePage page(&profile);
    const std::string name = what == "open" ? "open.htm" : "media.htm";
    const QUrl url =
        store ? EngineUrlFromText("Folivra:" + name)
              : QUrl::fromLocalFile(QString::fromStdString((folder / "site" / name).string()));

    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    const double readBefore = ReadMib();
    QElapsedTimer timer;
    timer.start();
    page.load(url);
    if (!finished.wait(60000) || !finished.first().first().toBool()) {
        std::printf("%s %s failed to load\n", what.c_str(), argv[2]);
        return 1;
    }
    if (what == "open") {
        std::printf("open %s open_ms=%.1f\n", argv[2], timer.nsecsElapsed() / 1e6);
        return 0;
    }
    if (!QTest::qWaitFor(
            [&] { return page.title().startsWith("seeked") || page.title() == "error"; }, 120000)) {
        std::printf("media %s no seek\n", argv[2]);
        return 1;
    }
    QTest::qWait(1000);
    if (!page.title().startsWith("seeked")) std::printf("%s\n", page.title().toUtf8().constData());
    const QString firstSeek = page.title().mid(7);
    const double rss = TreeRssMib();
    const double read = ReadMib() - readBefore;
    const double readBeforeSecond = ReadMib();
    page.runJavaScript("t0 = performance.now(); a.currentTime = a.duration / 2;");
    if (!QTest::qWaitFor([&] { return page.title().startsWith("again"); }, 120000)) {
        std::printf("media %s no second seek\n", argv[2]);
        return 1;
    }
    QTest::qWait(1000);
    std::printf("media %s seek_ms=%s rss_mib=%.1f read_mib=%.1f seek2_ms=%s read2_mib=%.1f\n",
                argv[2], firstSeek.toLatin1().constData(), rss, read,
                page.title().mid(6).toLatin1().constData(), ReadMib() - readBeforeSecond);
    return 0;
}

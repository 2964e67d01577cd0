// A page that embeds the sample guide's movie, in a packed publication started as a user starts
// it (with "DEBUGMODE"): the reader shows the page's prepared copy from the temporary folder,
// where it wrote the movie; the bundled player paints the movie's own drawing there, and the
// movie's sound makes the page audible, with no click and no network.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

constexpr int kTimeoutMs = 90000;

// The colours scripts/make-sample-movie.py gives the movie: the stage shows as soon as the
// player runs, the diamond only once the movie has played past its first frame.
constexpr unsigned kStageColour = 0x1E3A5F;
constexpr unsigned kDiamondColour = 0x7CC53A;
constexpr int kDiamondPixels = 180 * 140 / 2;  // its two diagonals, in pixels

const char* const kSettings =
    "TITLE=Movie\r\nVERSION=1\r\nSTARTPAGE=movie.htm\r\nINTERFACESIZE=640x480\r\n"
    "INTERFACEBORDER=2\r\n##### PAGES #####\r\nmovie.htm|0|0\r\n##### END #####\r\n";

// The movie is named from the root of the store, as pages that embed a movie write it.
const char* const kMoviePage =
    "<html><head><title>Movie</title><style>body { margin: 0; background: #fff; }</style>\n"
    "</head><body>\n"
    "<embed src=\"media/leaf.swf\" width=\"320\" height=\"200\">\n"
    "</body></html>\n";

std::string ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

class FlashMovieTest : public QObject {
    Q_OBJECT
  private slots:
    void moviePlaysWithItsSound();

  private:
    QTemporaryDir dir_;
};

void FlashMovieTest::moviePlaysWithItsSound() {
    QVERIFY(dir_.isValid());
    const std::string movie = ReadFile(FOLIVRA_SAMPLE_MOVIE);
    QVERIFY(!movie.empty());
    const QString publication = dir_.filePath("Movie");
    auto files = FlashPlayerFiles();
    files.emplace_back("movie.htm", kMoviePage);
    files.emplace_back("media/leaf.swf", movie);
    PackPublication(publication.toStdString(), FOLIVRA_READER,
                    std::string(kSettings) + kHiddenToolbar, std::move(files));

    QProcessEnvironment environment;
    environment.insert("XDG_RUNTIME_DIR", dir_.path());  // a temporary folder of its own
    ReaderProcess reader(publication, dir_.filePath("registry.db"), {"DEBUGMODE"}, environment);
    QVERIFY(reader.Started());
    const QString report = reader.ReportPath();

    const auto windowNamed = [](const QString& pattern) {
        return RunTool("xdotool", {"search", "--onlyvisible", "--name", pattern})
            .section(u'\n', 0, 0);
    };
    QString window;
    QVERIFY(
        QTest::qWaitFor([&] { return !(window = windowNamed("^Movie 1")).isEmpty(); }, kTimeoutMs));

    // The engine counts a page audible from the level of its sound streams; without a sound
    // card it plays them to a silent output and still measures them.
    const auto reported = [&report] { return QString::fromUtf8(ReadFile(report).c_str()); };
    QVERIFY2(QTest::qWaitFor([&] { return reported().contains("audible\t"); }, kTimeoutMs),
             qPrintable("never audible: " + reported()));

    const QString shot = dir_.filePath("movie.png");
    QImage image;
    const auto painted = [&] {
        return (RunTool("import", {"-window", window, shot}), image.load(shot)) &&
               CountPixels(image, kDiamondColour, image.rect()) > kDiamondPixels * 3 / 4;
    };
    QVERIFY2(QTest::qWaitFor(painted, kTimeoutMs), qPrintable("no diamond in " + shot));
    QVERIFY(CountPixels(image, kStageColour, image.rect()) > 320 * 200 / 2);

    // What shows is the prepared copy, and the movie it plays is the file the reader wrote, in
    // the reader's own folder inside the private temporary folder.
    const QRegularExpression copy("ok\tFolivra:(" +
                                  QRegularExpression::escape(dir_.filePath("folivra/")) +
                                  "run-[^/]+/)movie.htm\tMovie\n");
    const QRegularExpressionMatch match = copy.match(reported());
    QVERIFY2(match.hasMatch(), qPrintable(reported()));
    const QString tempFolder = match.captured(1);
    QCOMPARE(ReadFile(tempFolder + "leaf.swf"), movie);
    const QString caption = RunTool("xdotool", {"getwindowname", window});
    QVERIFY2(caption.contains(" - PaginaTemporal: movie.htm"), qPrintable(caption));
}

QTEST_GUILESS_MAIN(FlashMovieTest)
#include "flash_movie_test.moc"

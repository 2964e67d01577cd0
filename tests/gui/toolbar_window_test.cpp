// The toolbar of a packed publication clicked as a user clicks it, in the reader running as its
// own process under the test's X server; the outcome is read from outside: the pages the reader
// reports loaded, what the screen shows, the windows that open, the PDF it prints.
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "reader_session.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

constexpr int kTimeoutMs = 60000;
constexpr unsigned kBlockColour = 0xFF8000;
constexpr unsigned kPageColour = 0xC0E0FF;  // the first page's background

// How many pixels of the whole image are near any of the colours.
int CountPixels(const QImage& image, std::initializer_list<unsigned> colours) {
    int count = 0;
    for (const unsigned colour : colours)
        count += folivra::testing::CountPixels(image, colour, image.rect());
    return count;
}

std::string Page(const char* title, const char* body) {
    return std::string("<html><head><title>") + title + "</title></head><body>" + body +
           "</body></html>";
}

// Long enough to print on several pages.
std::string LongText() {
    std::string text;
    for (int i = 1; i <= 150; ++i) {
        text += "<p>Paragraph " + std::to_string(i) + " of the long page.</p>";
    }
    return text;
}

// Twelve buttons of 60 x 60 in a row at the top of a window without a frame, so the client area
// starts at the window's corner; button 12 is hidden.
const char* const kSettings =
    "TITLE=Toolbar Test\r\nVERSION=1\r\nSTARTPAGE=one.htm\r\nINTERFACESIZE=800x600\r\n"
    "INTERFACEBORDER=0\r\nTOOLBARVISIBLE=true|true|true\r\nTOOLBARPLACEMENT=0\r\n"
    "TOOLBARSIZE=60x60\r\nTOOLBARCOLORBACK=clBtnFace\r\nTOOLBARCOLORTEXT=clBlack\r\n"
    "BANNERSCOLOR=clBtnFace\r\nDESCRIPTION=Clicked by a test\r\n"
    "BUTTON1=true|12|0|Previous\r\nBUTTON2=true|14|1|Next\r\nBUTTON3=true|9|2|Start\r\n"
    "BUTTON4=true|9|13|Back\r\nBUTTON5=true|60|14|Forward\r\nBUTTON6=true|80|7|Find\r\n"
    "BUTTON7=true|61|5|Size\r\nBUTTON8=true|1|9|About\r\nBUTTON9=true|62|4|Print\r\n"
    "BUTTON10=true|62|12|Print...\r\nBUTTON11=true|84|11|Close\r\nBUTTON12=false|-1|0|\r\n"
    "##### PAGES #####\r\none.htm|0|\r\npages/two.htm|1|\r\nthree.htm|2|\r\n##### END #####\r\n";

}  // namespace

class ToolbarWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // One reader, started by the first of these and clicked through them in this order.
    void pageButtons_data();
    void pageButtons();
    void textSizeButtonShrinksThePage();
    void findButtonMarksMatches();
    void aboutButtonShowsTheBox();
    void printButtons_data();
    void printButtons();
    void closeButtonEndsTheReader();

    void sampleShowsItsToolbarAndBanner();

  private:
    bool ToolbarReaderRuns();
    void Click(int button);
    QImage Screenshot();
    QStringList Loads() const;
    bool WaitForLoads(qsizetype count);
    void CheckPrintedPdf(const QString& path);

    QTemporaryDir dir_;
    QString window_;
    QString pdf_;
    std::unique_ptr<ReaderProcess> reader_;
};

// Starts the publication of the toolbar tests the first time; true while its window is there.
bool ToolbarWindowTest::ToolbarReaderRuns() {
    if (reader_ != nullptr) return reader_->Running() && !window_.isEmpty();
    if (!dir_.isValid()) return false;
    const QString publication = dir_.filePath(QStringLiteral("toolbar-test"));
    pdf_ = dir_.filePath(QStringLiteral("printed.pdf"));
    PackPublication(publication.toStdString(), FOLIVRA_READER, kSettings,
                    {{"one.htm", Page("One",
                                      "<style>body { background: #c0e0ff; }</style>"
                                      "<div style='width:100px;height:100px;background:#ff8000'>"
                                      "</div><p>alpha beta alpha</p>")},
                     {"pages/two.htm", Page("Two", LongText().c_str())},
                     {"three.htm", Page("Three", "<p>three</p>")}});

    QProcessEnvironment printer;
    printer.insert("FOLIVRA_TEST_PRINT_PDF", pdf_);
    reader_ =
        std::make_unique<ReaderProcess>(publication, dir_.filePath(QStringLiteral("registry.db")),
                                        QStringList{"DEBUGMODE"}, printer);
    if (!reader_->Started()) return false;
    QTest::qWaitFor(
        [&] {
            window_ =
                RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Toolbar Test 1( |$)"})
                    .section(u'\n', 0, 0);
            return !window_.isEmpty();
        },
        kTimeoutMs);
    return !window_.isEmpty() && WaitForLoads(1);
}

void ToolbarWindowTest::Click(int button) {
    RunTool("xdotool", {"mousemove", "--window", window_, QString::number(35 + 60 * (button - 1)),
                        "35", "click", "1"});
}

QImage ToolbarWindowTest::Screenshot() {
    const QString shot = dir_.filePath(QStringLiteral("shot.png"));
    RunTool("import", {"-window", window_, shot});
    return QImage(shot);
}

// The pages the reader reports loaded so far, "ok", the URL and the title of each.
QStringList ToolbarWindowTest::Loads() const {
    return reader_ != nullptr ? reader_->Loads() : QStringList();
}

// Waits until the report holds that many loaded pages.
bool ToolbarWindowTest::WaitForLoads(qsizetype count) {
    return QTest::qWaitFor([&] { return Loads().size() >= count; }, kTimeoutMs);
}

// Page commands follow the page list; back follows the history. The diagnostics caption's newest
// segment names the page number and path.
void ToolbarWindowTest::pageButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("caption");
    QTest::newRow("next") << 2 << "Folivra:pages/two.htm\tTwo"
                          << "PaginaActual: 1 - PaginaWeb: pages/two.htm";
    QTest::newRow("next again") << 2 << "Folivra:three.htm\tThree"
                                << "PaginaActual: 2 - PaginaWeb: three.htm";
    QTest::newRow("previous") << 1 << "Folivra:pages/two.htm\tTwo"
                              << "PaginaActual: 1 - PaginaWeb: pages/two.htm";
    QTest::newRow("start") << 3 << "Folivra:one.htm\tOne"
                           << "PaginaActual: 0 - PaginaWeb: one.htm";
    QTest::newRow("back") << 4 << "Folivra:pages/two.htm\tTwo"
                          << "PaginaActual: 1 - PaginaWeb: pages/two.htm";
    QTest::newRow("forward") << 5 << "Folivra:one.htm\tOne"
                             << "PaginaActual: 0 - PaginaWeb: one.htm";
}

void ToolbarWindowTest::pageButtons() {
    QFETCH(int, button);
    QFETCH(QString, load);
    QFETCH(QString, caption);
    QVERIFY(ToolbarReaderRuns());
    const qsizetype loads = Loads().size();
    Click(button);
    QVERIFY2(WaitForLoads(loads + 1), qPrintable(load));
    QCOMPARE(Loads().last(), "ok\t" + load);
    const QString segment = caption + " - PaginaTemporal:";
    QString shown;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shown = RunTool("xdotool", {"getwindowname", window_});
                     return shown.endsWith(segment);
                 },
                 kTimeoutMs),
             qPrintable(shown));
}

// The first step asks for level 1, one below the normal size, so the 100-pixel block shrinks.
void ToolbarWindowTest::textSizeButtonShrinksThePage() {
    QVERIFY(ToolbarReaderRuns());
    QVERIFY(QTest::qWaitFor([&] { return CountPixels(Screenshot(), {kBlockColour}) > 9000; },
                            kTimeoutMs));
    Click(7);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const int block = CountPixels(Screenshot(), {kBlockColour});
            return block > 6000 && block < 9000;
        },
        kTimeoutMs));
}

// The bar opens below the page with the focus in its field, takes the typed text, and the engine
// marks the matches.
void ToolbarWindowTest::findButtonMarksMatches() {
    QVERIFY(ToolbarReaderRuns());
    // The page's own colour reaches the window's bottom edge until the bar takes that place.
    const auto pageAtBottom = [&] {
        const QImage image = Screenshot();
        return CountPixels(image, kPageColour, QRect(0, image.height() - 8, image.width(), 8));
    };
    QVERIFY(QTest::qWaitFor([&] { return pageAtBottom() > 4000; }, kTimeoutMs));
    Click(6);
    QVERIFY2(QTest::qWaitFor([&] { return pageAtBottom() == 0; }, kTimeoutMs),
             "no find bar below the page");
    RunTool("xdotool", {"type", "--window", window_, "alpha"});
    QVERIFY(QTest::qWaitFor(
        [&] {
            return CountPixels(Screenshot(), {0xFF9632, 0xFFFF00}) > 50;
        },
        kTimeoutMs));
    RunTool("xdotool", {"key", "--window", window_, "Escape"});
    QVERIFY2(QTest::qWaitFor([&] { return pageAtBottom() > 4000; }, kTimeoutMs),
             "Esc left the find bar open");
}

// Information: a box titled with the publication's title.
void ToolbarWindowTest::aboutButtonShowsTheBox() {
    QVERIFY(ToolbarReaderRuns());
    Click(8);
    QString box;
    QVERIFY(QTest::qWaitFor(
        [&] {
            box = RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Toolbar Test$"});
            return !box.isEmpty();
        },
        kTimeoutMs));
    // The box may be mapped before it takes keys: Return is sent until it has closed it.
    QVERIFY(QTest::qWaitFor(
        [&] {
            RunTool("xdotool", {"key", "--window", box.section(u'\n', 0, 0), "Return"});
            return RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Toolbar Test$"})
                .isEmpty();
        },
        kTimeoutMs));
}

// Print at once and print with the dialog both reach the print path's PDF; the long page prints
// on several pages.
void ToolbarWindowTest::printButtons_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("print") << 9;
    QTest::newRow("print with the dialog") << 10;
}

void ToolbarWindowTest::printButtons() {
    QFETCH(int, button);
    QVERIFY(ToolbarReaderRuns());
    const QString longPage = QStringLiteral("ok\tFolivra:pages/two.htm\tTwo");
    if (Loads().last() != longPage) {
        const qsizetype loads = Loads().size();
        Click(2);  // on to page two, the long one
        QVERIFY(WaitForLoads(loads + 1));
        QCOMPARE(Loads().last(), longPage);
    }
    QFile::remove(pdf_);
    Click(button);
    // The file is complete once it reads as a PDF.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QPdfDocument document;
            return document.load(pdf_) == QPdfDocument::Error::None;
        },
        kTimeoutMs));
    CheckPrintedPdf(pdf_);
}

// Close: the window's ordinary close ends the program.
void ToolbarWindowTest::closeButtonEndsTheReader() {
    QVERIFY(ToolbarReaderRuns());
    Click(11);
    QVERIFY(reader_->EndsWell());
}

// Portrait pages, each with the footer, and margins of 19.05 mm (54 points) left blank at the
// top, left and right.
void ToolbarWindowTest::CheckPrintedPdf(const QString& path) {
    QPdfDocument document;
    QCOMPARE(document.load(path), QPdfDocument::Error::None);
    QVERIFY2(document.pageCount() >= 2, qPrintable(QString::number(document.pageCount())));
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF size = document.pagePointSize(i);
        QVERIFY(size.height() > size.width());
        const QString text = document.getAllText(i).text();
        QVERIFY2(text.contains(QStringLiteral("Publication made with Folivra 3.0 \u00B7 "
                                              "https://folivra.org")),
                 qPrintable(text));
        const QImage page = document.render(i, size.toSize());
        const auto blank = [&page](QRect area) {
            area &= page.rect();
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qAlpha(page.pixel(x, y)) > 0 && qGray(page.pixel(x, y)) < 200) return false;
            return true;
        };
        const int w = page.width();
        const int h = page.height();
        QVERIFY(blank({0, 0, w, 52}));
        QVERIFY(blank({0, 0, 52, h - 56}));
        QVERIFY(blank({w - 52, 0, 52, h}));
        QVERIFY2(!blank({56, 56, w - 112, h - 112}), "the page's text is inside the margins");
    }
}

// The sample guide as README's main job shows it: its toolbar with icons and captions, and its
// banner. The screenshot stays in the test's folder (sample-toolbar.png) for a person to look at.
void ToolbarWindowTest::sampleShowsItsToolbarAndBanner() {
    QVERIFY(dir_.isValid());
    const std::filesystem::path source = FOLIVRA_SAMPLE;
    std::string settings;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const std::string name = entry.path().lexically_relative(source).generic_string();
        if (name == "folivra.settings") {
            settings = bytes;
        } else if (name != "folivra.id") {
            files.emplace_back(name, bytes);
        }
    }
    const QString publication = dir_.filePath(QStringLiteral("guide"));
    PackPublication(publication.toStdString(), FOLIVRA_READER, settings, files);

    ReaderProcess reader(publication, dir_.filePath(QStringLiteral("guide.db")));
    QVERIFY(reader.Started());
    QVERIFY(QTest::qWaitFor(
        [&] {
            window_ = RunTool("xdotool", {"search", "--onlyvisible", "--name",
                                          "^Making a publication with Folivra 1.0$"})
                          .section(u'\n', 0, 0);
            return !window_.isEmpty();
        },
        kTimeoutMs));
    // The toolbar band holds the blue icons, the band below it the banner's green.
    const auto shown = [&] {
        const QImage image = Screenshot();
        if (image.isNull()) return false;
        const QImage toolbar = image.copy(0, 20, image.width(), 80);
        const QImage banner = image.copy(0, 100, image.width(), 75);
        return CountPixels(toolbar, {0x1F6FD1}) > 200 && CountPixels(toolbar, {0xD42A2A}) > 20 &&
               CountPixels(banner, {0x2F7D4F}) > 1000;
    };
    const bool ok = QTest::qWaitFor(shown, kTimeoutMs);
    QFile::remove(QStringLiteral("sample-toolbar.png"));
    QFile::copy(dir_.filePath(QStringLiteral("shot.png")), QStringLiteral("sample-toolbar.png"));
    QVERIFY2(ok, "no toolbar icons or banner on the screen (sample-toolbar.png)");
}

QTEST_GUILESS_MAIN(ToolbarWindowTest)
#include "toolbar_window_test.moc"

// Search across a packed publication in the reader running as its own process: the search box
// opened with its shortcut, results that follow the typing, a result opened with the keyboard
// through the ordinary navigation (the diagnostics caption follows) with its match marked, Esc
// closing only the box with ONCLOSEESC on, in a fixed-size skinned window with SECURITYCUT on;
// and a publication whose index is damaged, whose box says so and which keeps working.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "page_text.h"
#include "reader_session.h"
#include "reserved_names.h"
#include "search_index.h"
#include "search_names.h"
#include "test_publication.h"

using namespace folivra::testing;

namespace {

constexpr int kTimeoutMs = 60000;

const std::string kSettings = std::string(
                                  "TITLE=Search Test\r\nVERSION=1\r\nSTARTPAGE=index.htm\r\n"
                                  "INTERFACESIZE=800x600\r\nINTERFACEBORDER=1\r\n"
                                  "SECURITYCUT=true\r\nONCLOSEESC=true\r\n") +
                              kHiddenToolbar +
                              "##### PAGES #####\r\nindex.htm|0|\r\npages/lighthouse.htm|1|\r\n"
                              "pages/coast.htm|2|\r\n##### END #####\r\n";

using Files = std::vector<std::pair<std::string, std::string>>;

Files Site() {
    return {{"index.htm", "<html><head><title>Start</title></head><body>Welcome.</body></html>"},
            {"pages/lighthouse.htm",
             "<html><head><title>Lighthouse</title></head><body><p>A beacon.</p></body></html>"},
            {"pages/coast.htm",
             "<html><head><title>Coast</title></head><body><p style='font-size:40px'>"
             "The lighthouse keepers</p></body></html>"}};
}

// The site with its search index, made by the indexer folivra-pack uses; damaged flips a byte.
Files WithIndex(Files files, bool damaged) {
    folivra::SearchIndexBuilder builder;
    for (const auto& [path, bytes] : files) {
        builder.AddPage(path, folivra::ExtractPageText(bytes, "WINDOWS-1252"));
    }
    std::string index = builder.Finish();
    if (damaged) index[index.size() / 2] = static_cast<char>(index[index.size() / 2] ^ 0x10);
    files.emplace_back(folivra::ReservedStoreName(folivra::kSearchIndexEntry), index);
    return files;
}

// The reader's window: its caption grows a segment per page with DEBUGMODE. Empty when none
// appeared in time.
QString ReaderWindowOf() {
    QString window;
    (void)QTest::qWaitFor(
        [&] {
            window =
                RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Search Test 1( |$)"})
                    .section(u'\n', 0, 0);
            return !window.isEmpty();
        },
        kTimeoutMs);
    return window;
}

int MarkedPixels(const QString& window, const QString& shot) {
    RunTool("import", {"-window", window, shot});
    const QImage image(shot);
    return CountPixels(image, 0xFF9632, image.rect()) + CountPixels(image, 0xFFFF00, image.rect());
}

}  // namespace

class SearchBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void typesOpensAResultAndMarksItsMatch();
    void aDamagedIndexIsSaidAndTheReaderGoesOn();

  private:
    QTemporaryDir dir_;
};

void SearchBoxTest::typesOpensAResultAndMarksItsMatch() {
    QVERIFY(dir_.isValid());
    const QString publication = dir_.filePath(QStringLiteral("search-test"));
    PackPublication(publication.toStdString(), FOLIVRA_READER, kSettings, WithIndex(Site(), false));
    ReaderProcess reader(publication, dir_.filePath(QStringLiteral("registry.db")), {"DEBUGMODE"});
    QVERIFY(reader.Started());
    const QString window = ReaderWindowOf();
    QVERIFY(!window.isEmpty());
    QVERIFY(reader.WaitLoad(QStringLiteral("ok\tFolivra:index.htm\tStart")));

    // The title outranks the body: Lighthouse first, selected; Down selects Coast.
    Focus(window);
    Key(QStringLiteral("ctrl+shift+f"));
    Type(QStringLiteral("LIGHTH"));
    QVERIFY(reader.WaitLoad(
        QStringLiteral("search\tresults\t2\tLighthouse\tFolivra:index.htm\tStart")));
    Key(QStringLiteral("Down"));
    Key(QStringLiteral("Return"));
    QVERIFY(reader.WaitLoad(QStringLiteral("ok\tFolivra:pages/coast.htm\tCoast")));
    QString caption;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     caption = RunTool("xdotool", {"getwindowname", window});
                     return caption.endsWith(
                         "PaginaActual: 2 - PaginaWeb: pages/coast.htm - PaginaTemporal:");
                 },
                 kTimeoutMs),
             qPrintable(caption));
    const QString shot = dir_.filePath(QStringLiteral("shot.png"));
    QVERIFY(QTest::qWaitFor([&] { return MarkedPixels(window, shot) > 50; }, kTimeoutMs));

    // Esc closes the box and nothing else, although Esc closes the reader (ONCLOSEESC)...
    Key(QStringLiteral("ctrl+shift+f"));
    QTest::qWait(500);
    Key(QStringLiteral("Escape"));
    QTest::qWait(1500);
    QVERIFY(reader.Running());
    // ...which the next Esc, outside the box, does.
    Key(QStringLiteral("Escape"));
    QVERIFY(reader.EndsWell());
}

void SearchBoxTest::aDamagedIndexIsSaidAndTheReaderGoesOn() {
    const QString publication = dir_.filePath(QStringLiteral("damaged-test"));
    PackPublication(publication.toStdString(), FOLIVRA_READER, kSettings, WithIndex(Site(), true));
    ReaderProcess reader(publication, dir_.filePath(QStringLiteral("registry2.db")), {"DEBUGMODE"});
    QVERIFY(reader.Started());
    const QString window = ReaderWindowOf();
    QVERIFY(!window.isEmpty());
    QVERIFY(reader.WaitLoad(QStringLiteral("ok\tFolivra:index.htm\tStart")));
    Focus(window);
    Key(QStringLiteral("ctrl+shift+f"));
    QVERIFY(reader.WaitLoad(QStringLiteral(
        "search\tsentence\tThe search index of this publication is damaged, so it cannot be "
        "searched.\tFolivra:index.htm\tStart")));
    Key(QStringLiteral("Escape"));
    QTest::qWait(1500);
    QVERIFY(reader.Running());
    Key(QStringLiteral("Escape"));
    QVERIFY(reader.EndsWell());
}

QTEST_MAIN(SearchBoxTest)
#include "search_box_test.moc"

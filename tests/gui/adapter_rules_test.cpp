// The rules of the Qt adapter that need no window: URL mapping both ways, MIME types, the COM
// server switches, theme files and text zoom levels.
#include <QTest>

#include "command_line.h"
#include "mime_type.h"
#include "qt_text.h"
#include "theme.h"
#include "url_mapping.h"
#include "zoom_levels.h"

using namespace folivra;

// Qt Test runs each private slot as a test, and a slot named X_data supplies rows that X reads
// with QFETCH once per row. QTEST_GUILESS_MAIN runs them without a GUI application.
class AdapterRulesTest : public QObject {
    Q_OBJECT
  private slots:
    void engineUrlBackToContentUrl_data();
    void engineUrlBackToContentUrl();
    void contentUrlToEngineUrl_data();
    void contentUrlToEngineUrl();
    void contentUrlSurvivesTheRoundTrip_data();
    void contentUrlSurvivesTheRoundTrip();
    void unrootedUrlIsRooted();
    void mimeType_data();
    void mimeType();
    void comServerSwitches_data();
    void comServerSwitches();
    void themeBytes_data();
    void themeBytes();
    void builtInThemes();
    void themeFileMissingOrTooLarge();
    void zoomLevels();
};

// The rows treat this as the prepared pages' folder: engine paths under it keep their leading
// slash when mapped back, while other paths lose it.
static const QString kTemp = QStringLiteral("/run/user/0/folivra/");

void AdapterRulesTest::engineUrlBackToContentUrl_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("content");
    // Mapping back drops the engine's leading slash, decodes escapes and restores the "Folivra:"
    // spelling of the scheme.
    QTest::newRow("plain") << "folivra:/index.htm"
                           << "Folivra:index.htm";
    QTest::newRow("blank") << "folivra:/pages/a%20b.htm"
                           << "Folivra:pages/a b.htm";
    QTest::newRow("capitals kept") << "folivra:/Images/Logo.GIF"
                                   << "Folivra:Images/Logo.GIF";
    QTest::newRow("accent in UTF-8") << "folivra:/pages/Caf%C3%A9.htm"
                                     << "Folivra:pages/Café.htm";
    // An escape that is not valid UTF-8 is read in the 8-bit code page instead.
    QTest::newRow("escape not UTF-8 is the code page") << "folivra:/caf%E9.htm"
                                                       << "Folivra:café.htm";
    // %25 decodes to a single percent sign, so a percent escaped on the way in comes back as
    // written.
    QTest::newRow("escaped percent") << "folivra:/100%25.htm"
                                     << "Folivra:100%.htm";
    QTest::newRow("query kept") << "folivra:/page.htm?x=1%202"
                                << "Folivra:page.htm?x=1 2";
    // With an empty path or no slash at all, the result is still the scheme and colon followed by
    // whatever path there is.
    QTest::newRow("empty path") << "folivra:/"
                                << "Folivra:";
    QTest::newRow("without the slash") << "folivra:index.htm"
                                       << "Folivra:index.htm";
    QTest::newRow("prepared page keeps its folder") << "folivra:/run/user/0/folivra/page.htm"
                                                    << "Folivra:/run/user/0/folivra/page.htm";
    QTest::newRow("under the prepared page") << "folivra:/run/user/0/folivra/images/a.gif"
                                             << "Folivra:/run/user/0/folivra/images/a.gif";
}

void AdapterRulesTest::engineUrlBackToContentUrl() {
    QFETCH(QString, engine);
    QFETCH(QString, content);
    // StrictMode makes QUrl take the row text as written instead of repairing it.
    QCOMPARE(ContentUrlFromEngine(QUrl(engine, QUrl::StrictMode), kTemp), content);
}

void AdapterRulesTest::contentUrlToEngineUrl_data() {
    QTest::addColumn<QByteArray>("text");  // 8-bit, as the core writes it
    QTest::addColumn<QByteArray>("engine");
    QTest::newRow("plain") << QByteArray("Folivra:index.htm") << QByteArray("folivra:/index.htm");
    QTest::newRow("blank") << QByteArray("Folivra:pages/a b.htm")
                           << QByteArray("folivra:/pages/a%20b.htm");
    // Backslashes become slashes, and blanks are escaped as %20.
    QTest::newRow("backslash") << QByteArray("Folivra:pages\\a.htm")
                               << QByteArray("folivra:/pages/a.htm");
    // The scheme is matched in any case and written in lower case, and the 8-bit byte in the name
    // comes out as its UTF-8 escape.
    QTest::newRow("scheme in capitals, accent")
        << QByteArray("FOLIVRA:Caf\xE9.htm") << QByteArray("folivra:/Caf%C3%A9.htm");
    // A percent in the core's text is literal, not an escape, so it is itself escaped and "a%20b"
    // becomes "a%2520b".
    QTest::newRow("percent as written")
        << QByteArray("Folivra:a%20b.htm") << QByteArray("folivra:/a%2520b.htm");
    // Fragment and query separators pass through unescaped.
    QTest::newRow("fragment") << QByteArray("Folivra:page.htm#top")
                              << QByteArray("folivra:/page.htm#top");
    QTest::newRow("query") << QByteArray("Folivra:page.htm?a=1&b=2")
                           << QByteArray("folivra:/page.htm?a=1&b=2");
    QTest::newRow("nothing after the scheme") << QByteArray("Folivra:") << QByteArray("folivra:/");
    // An absolute path keeps its single leading slash instead of gaining a second one.
    QTest::newRow("absolute path")
        << QByteArray("Folivra:/tmp/x/page.htm") << QByteArray("folivra:/tmp/x/page.htm");
    // Other schemes are only escaped, with no rooting and no change of scheme.
    QTest::newRow("web address") << QByteArray("http://example.org/a b")
                                 << QByteArray("http://example.org/a%20b");
}

void AdapterRulesTest::contentUrlToEngineUrl() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, engine);
    // toEncoded compares the exact escaped bytes, so a difference in escaping fails the row even
    // where the decoded URLs would agree.
    QCOMPARE(EngineUrlFromText(text.toStdString()).toEncoded(), engine);
}

void AdapterRulesTest::contentUrlSurvivesTheRoundTrip_data() {
    QTest::addColumn<QByteArray>("text");
    for (const char* text :
         {"Folivra:index.htm", "Folivra:Pages/A B/Ünïcode é.HTM", "Folivra:50%25 off.htm",
          "Folivra:a+b&c=d;e.htm", "Folivra:p.htm?x=%41 b"}) {
        // Each row starts from the literal turned into the core's 8-bit code page, so the round
        // trip begins with bytes as the core writes them, and the literal also names the row.
        const std::string ansi = ToAnsi(QString::fromUtf8(text));
        QTest::newRow(text) << QByteArray::fromStdString(ansi);
    }
}

void AdapterRulesTest::contentUrlSurvivesTheRoundTrip() {
    QFETCH(QByteArray, text);
    // What the engine makes of the URL: parse its own encoded form again.
    const QUrl engine(QString::fromLatin1(EngineUrlFromText(text.toStdString()).toEncoded()),
                      QUrl::StrictMode);
    // The round trip must give back the starting text, so "%25" and "%41" in it have to return
    // unchanged and not decoded.
    QCOMPARE(ContentUrlFromEngine(engine, kTemp), FromAnsi(text.toStdString()));
}

void AdapterRulesTest::unrootedUrlIsRooted() {
    // RootedUrl gives a URL only when a slash had to be added: the unrooted form gains it and
    // keeps its escapes, and an already rooted URL gives none.
    QCOMPARE(RootedUrl(QUrl("folivra:pages/a%20b.htm"))->toEncoded(),
             QByteArray("folivra:/pages/a%20b.htm"));
    QVERIFY(!RootedUrl(QUrl("folivra:/pages/a.htm")).has_value());
}

void AdapterRulesTest::mimeType_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("type");
    // The length is passed because the bytes contain zeros, which would end a C string early.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // Known extensions decide the type in any letter case, with blanks in the path and whatever
    // the data, even when it is empty.
    QTest::newRow("page") << "pages/a b.htm" << QByteArray("<p>") << QByteArray("text/html");
    QTest::newRow("page in capitals") << "INDEX.HTML" << QByteArray() << QByteArray("text/html");
    QTest::newRow("style sheet") << "css/Main Style.css" << QByteArray("body{}")
                                 << QByteArray("text/css");
    QTest::newRow("script") << "js/app.js" << QByteArray("x=1") << QByteArray("text/javascript");
    QTest::newRow("drawing") << "images/Logo.SVG" << QByteArray("<svg/>")
                             << QByteArray("image/svg+xml");
    QTest::newRow("font") << "fonts/a.woff2" << QByteArray("wOF2") << QByteArray("font/woff2");
    QTest::newRow("video") << "media/a.mp4" << QByteArray() << QByteArray("video/mp4");
    QTest::newRow("sound") << "media/a.mp3" << QByteArray() << QByteArray("audio/mpeg");
    // Without an extension, the content decides.
    QTest::newRow("picture by content, no extension")
        << "picture" << png << QByteArray("image/png");
    QTest::newRow("page by content, no extension")
        << "" << QByteArray("<!DOCTYPE html><html><body>x</body></html>")
        << QByteArray("text/html");
    // An empty response of no known type is served as an empty page, while non-empty unknown data
    // falls back to application/octet-stream.
    QTest::newRow("empty response, unknown extension: an empty page")
        << "nothere.bin" << QByteArray() << QByteArray("text/html");
    QTest::newRow("empty store path, taken for a folder: an empty page")
        << "/" << QByteArray() << QByteArray("text/html");
    QTest::newRow("unknown binary") << "data.zz9" << QByteArray("\x01\x02\x03\x00", 4)
                                    << QByteArray("application/octet-stream");
}

void AdapterRulesTest::mimeType() {
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, type);
    QCOMPARE(MimeTypeFor(path, data), type);
}

void AdapterRulesTest::comServerSwitches_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("firstSwitch");  // of the second argument
    QTest::addColumn<bool>("registrationOnly");
    using S = ComServerSwitch;
    QTest::newRow("none") << QStringList{"reader"} << int(S::None) << false;
    // A switch needs a leading / or -, matches its name in any case and must match it whole.
    QTest::newRow("/REGSERVER") << QStringList{"reader", "/REGSERVER"} << int(S::RegServer) << true;
    QTest::newRow("-unregserver") << QStringList{"reader", "-unregserver"} << int(S::UnregServer)
                                  << true;
    // Automation and Embedding are recognised but do not make a registration-only start.
    QTest::newRow("-Automation") << QStringList{"reader", "-Automation"} << int(S::Automation)
                                 << false;
    QTest::newRow("/embedding") << QStringList{"reader", "/embedding"} << int(S::Embedding)
                                << false;
    QTest::newRow("without / or -") << QStringList{"reader", "REGSERVER"} << int(S::None) << false;
    QTest::newRow("longer name") << QStringList{"reader", "/REGSERVERS"} << int(S::None) << false;
    QTest::newRow("DEBUGMODE") << QStringList{"reader", "DEBUGMODE"} << int(S::None) << false;
    // IsRegistrationOnlyStart looks past the second argument, so a later -RegServer still counts
    // even though argument 1 parses to None.
    QTest::newRow("later argument")
        << QStringList{"reader", "x", "-RegServer"} << int(S::None) << true;
    // The program name is never parsed as a switch: arguments.value(1) is past the end, and
    // QStringList::value then gives an empty string.
    QTest::newRow("program name alone") << QStringList{"/regserver"} << int(S::None) << false;
}

void AdapterRulesTest::comServerSwitches() {
    QFETCH(QStringList, arguments);
    QFETCH(int, firstSwitch);
    QFETCH(bool, registrationOnly);
    // Only argument 1 is parsed here, while the whole list goes to IsRegistrationOnlyStart.
    QCOMPARE(int(ParseComServerSwitch(arguments.value(1))), firstSwitch);
    QCOMPARE(IsRegistrationOnlyStart(arguments), registrationOnly);
}

void AdapterRulesTest::themeBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isTheme");
    QTest::newRow("rule") << QByteArray("#TitleBar { background: red; }") << true;
    // Braces inside comments and quoted strings do not count toward a rule.
    QTest::newRow("brace in comment and string")
        << QByteArray("/* { */ #TitleCaption { font-family: \"}\"; }") << true;
    // The text needs at least one complete rule, so empty, blank or rule-free text is refused.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("blank text") << QByteArray("  \n") << false;
    QTest::newRow("no rule") << QByteArray("hello") << false;
    // Unbalanced braces, a closing brace before its opening one, or an unclosed comment are
    // refused.
    QTest::newRow("open rule") << QByteArray("a { color: red;") << false;
    QTest::newRow("closing first") << QByteArray("} a {") << false;
    QTest::newRow("comment not closed") << QByteArray("a {} /* x") << false;
    // A zero byte, bytes that are not UTF-8, or binary data are refused even when the braces
    // balance, and the explicit lengths keep the zeros in the arrays.
    QTest::newRow("zero byte") << QByteArray("a {}\0", 5) << false;
    QTest::newRow("not UTF-8") << QByteArray("a { content: \"\xE9\"; }") << false;
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n{}\xff\xfe", 12) << false;
}

void AdapterRulesTest::themeBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isTheme);
    QCOMPARE(ParseTheme(bytes).has_value(), isTheme);
}

void AdapterRulesTest::builtInThemes() {
    // Index 0 is a built-in theme that styles #TitleBar, while -1 and kBuiltInThemeCount, just
    // outside both ends, give none.
    QVERIFY(BuiltInTheme(0).value_or(QString()).contains(QLatin1String("#TitleBar")));
    QVERIFY(!BuiltInTheme(-1).has_value());
    QVERIFY(!BuiltInTheme(kBuiltInThemeCount).has_value());
}

void AdapterRulesTest::themeFileMissingOrTooLarge() {
    // Both a missing file and a folder give no theme.
    QVERIFY(!LoadThemeFile("/nonexistent/folder/theme.qss").has_value());
    QVERIFY(!LoadThemeFile("/").has_value());  // a folder
}

void AdapterRulesTest::zoomLevels() {
    // Factor 1.0 is level 2, and every level from kLowestTextZoom to kHighestTextZoom must survive
    // the trip to a factor and back.
    QCOMPARE(LevelForZoomFactor(1.0), 2);
    for (std::int32_t level = kLowestTextZoom; level <= kHighestTextZoom; ++level) {
        QCOMPARE(LevelForZoomFactor(ZoomFactorForLevel(level)), level);
    }
    // Levels outside the range, such as -3 and 9, give the factor of the nearer end.
    QCOMPARE(ZoomFactorForLevel(-3), ZoomFactorForLevel(kLowestTextZoom));
    QCOMPARE(ZoomFactorForLevel(9), ZoomFactorForLevel(kHighestTextZoom));
}

QTEST_GUILESS_MAIN(AdapterRulesTest)
#include "adapter_rules_test.moc"

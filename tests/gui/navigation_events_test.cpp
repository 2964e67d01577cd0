// What the reader's navigation events are in the real web engine: a page of the publication
// served through the content scheme, with links, a frame, a fragment link and a reload, and a
// recorder in the reader window's place that may cancel navigations.
#include "navigation_events.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <functional>

#include "served_publication.h"

using namespace folivra;

namespace {

// Records each event as one line: "before", "navigate" or "document", "frame " for frames, and
// the URL. Cancels what the predicate picks.
class RecordingEvents : public IBrowserEvents {
  public:
    // Records before it asks the predicate, so a refused URL still leaves its "before" line. An
    // empty cancelIf accepts everything. cancel is only ever set to true here, never back to
    // false.
    void BeforeNavigate(NavigationLevel level, const std::string& url, bool& cancel) override {
        Record("before", level, url);
        if (cancelIf && cancelIf(url)) cancel = true;
    }
    void NavigateComplete(NavigationLevel level, const std::string& url) override {
        Record("navigate", level, url);
    }
    void DocumentComplete(NavigationLevel level, const std::string& url) override {
        Record("document", level, url);
    }

    // Lines are kept in the order the events arrive, and tests compare the whole list. That is why
    // init clears it after its own setup load.
    QStringList lines;
    // An empty function means accept all. init resets it, so a predicate set by one test does not
    // carry over into the next.
    std::function<bool(const std::string&)> cancelIf;

  private:
    // Builds lines such as "before frame Folivra:pages/b.htm" for a frame and "document
    // Folivra:a.htm" for any other level. The URL's bytes are read as Latin-1.
    void Record(const char* event, NavigationLevel level, const std::string& url) {
        lines << QString::fromLatin1(event) +
                     (level == NavigationLevel::Frame ? QStringLiteral(" frame ")
                                                      : QStringLiteral(" ")) +
                     QString::fromLatin1(url);
    }
};

const std::vector<std::pair<std::string, std::string>> kSite = {
    {"a.htm",
     "<title>A</title><a id=l href=\"pages/b.htm\">b</a> <a id=f href=\"#part2\">f</a>"
     "<p style=\"margin-top:3000px\" id=part2>2</p>"},
    {"pages/b.htm", "<title>B</title><a id=l href=\"../a.htm\">a</a>"},
    {"framed.htm", "<title>F</title><iframe src=\"pages/b.htm\"></iframe>"},
};

}  // namespace

class NavigationEventsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void acceptedNavigationGivesAllThree();
    void cancelledNavigationGivesNoneAndStopsInTheEngine();
    void reloadOfTheSameUrlGivesBoth();
    void fragmentLinkGivesNothing();
    void frameGivesBeforeNavigateOnly();

  private:
    bool Load(const std::string& url) { return site_->Load(url); }
    // Clicks the element with the id on the page and waits for the page's load to end.
    bool Click(const char* id);
    bool WaitForLine(const QString& line);

    QTemporaryDir dir_;
    std::unique_ptr<testing::ServedPublication> site_;
    // The pointer does not own the page; UsePage takes ownership. It stays valid only while site_
    // lives.
    ReaderPage* page_ = nullptr;  // the site's page
    std::unique_ptr<NavigationEvents> navigation_;
    RecordingEvents events_;
};

// The raw pointer must be taken before the page is moved into site_. NavigationEvents is then
// attached to that same page, the recorder and the site's content.
void NavigationEventsTest::initTestCase() {
    site_ =
        std::make_unique<testing::ServedPublication>(dir_.filePath("site").toStdString(), kSite);
    auto page = std::make_unique<ReaderPage>(&site_->Profile());
    page_ = page.get();
    site_->UsePage(std::move(page));
    navigation_ = std::make_unique<NavigationEvents>(*page_, events_, site_->Content());
}

// Runs before each test. It clears the predicate and starts from a.htm, then empties lines so that
// each test sees only its own events.
void NavigationEventsTest::init() {
    events_.cancelIf = nullptr;
    QVERIFY(Load("Folivra:a.htm"));
    events_.lines.clear();
}

void NavigationEventsTest::cleanupTestCase() {
    // The NavigationEvents object is released first, while site_ still holds the page it was built
    // on.
    navigation_.reset();
    site_.reset();
}

bool NavigationEventsTest::Click(const char* id) {
    // The spy exists before the click is scripted, so a fast loadFinished is not missed. A refused
    // navigation still finishes the load, with ok false.
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->runJavaScript(
        QStringLiteral("document.getElementById('%1').click()").arg(QString::fromLatin1(id)));
    return finished.wait(30000);
}

bool NavigationEventsTest::WaitForLine(const QString& line) {
    return QTest::qWaitFor([&] { return events_.lines.contains(line); }, 30000);
}

void NavigationEventsTest::acceptedNavigationGivesAllThree() {
    QVERIFY(Click("l"));
    QVERIFY(WaitForLine("document Folivra:pages/b.htm"));
    QCOMPARE(events_.lines,
             QStringList({"before Folivra:pages/b.htm", "navigate Folivra:pages/b.htm",
                          "document Folivra:pages/b.htm"}));
}

void NavigationEventsTest::cancelledNavigationGivesNoneAndStopsInTheEngine() {
    events_.cancelIf = [](const std::string& url) { return url == "Folivra:pages/b.htm"; };
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    QVERIFY(Click("l"));
    // first().first() is loadFinished's ok argument from the single refused load.
    QCOMPARE(finished.first().first().toBool(), false);  // what the engine says of a refusal
    QCOMPARE(page_->title(), QStringLiteral("A"));
    QCOMPARE(events_.lines, QStringList({"before Folivra:pages/b.htm"}));
    // The next accepted navigation is reported in full.
    events_.cancelIf = nullptr;
    QVERIFY(Load("Folivra:pages/b.htm"));
    QVERIFY(WaitForLine("document Folivra:pages/b.htm"));
    // Index 0 still holds the "before" line of the refused click. The three lines of the accepted
    // load follow it.
    QCOMPARE(events_.lines.mid(1),
             QStringList({"before Folivra:pages/b.htm", "navigate Folivra:pages/b.htm",
                          "document Folivra:pages/b.htm"}));
}

void NavigationEventsTest::reloadOfTheSameUrlGivesBoth() {
    // init already loaded this URL. Loading it again must still report all three events.
    QVERIFY(Load("Folivra:a.htm"));
    QVERIFY(WaitForLine("document Folivra:a.htm"));
    QCOMPARE(events_.lines, QStringList({"before Folivra:a.htm", "navigate Folivra:a.htm",
                                         "document Folivra:a.htm"}));
}

void NavigationEventsTest::fragmentLinkGivesNothing() {
    // A fragment link does not finish a page load, so the test waits on urlChanged instead.
    QSignalSpy urlChanged(page_, &QWebEnginePage::urlChanged);
    page_->runJavaScript(QStringLiteral("document.getElementById('f').click()"));
    QVERIFY(urlChanged.wait(30000));
    QCOMPARE(page_->url().fragment(), QStringLiteral("part2"));
    // A later navigation shows that nothing was pending from the fragment.
    QVERIFY(Load("Folivra:pages/b.htm"));
    QVERIFY(WaitForLine("document Folivra:pages/b.htm"));
    QCOMPARE(events_.lines.first(), QStringLiteral("before Folivra:pages/b.htm"));
    // The three lines all belong to the later load; the fragment added none.
    QCOMPARE(events_.lines.size(), 3);
}

void NavigationEventsTest::frameGivesBeforeNavigateOnly() {
    QVERIFY(Load("Folivra:framed.htm"));
    QVERIFY(WaitForLine("document Folivra:framed.htm"));
    QVERIFY2(events_.lines.contains("before frame Folivra:pages/b.htm"),
             qPrintable(events_.lines.join(u'|')));
    for (const QString& line : events_.lines) {
        QVERIFY2(!line.startsWith("navigate frame") && !line.startsWith("document frame"),
                 qPrintable(line));
    }

    // A cancelled frame stays empty.
    events_.cancelIf = [](const std::string& url) { return url == "Folivra:pages/b.htm"; };
    // The predicate only matches the frame's URL, so framed.htm itself is accepted while its
    // iframe is refused.
    QVERIFY(Load("Folivra:framed.htm"));
    bool done = false;
    QString frameTitle;
    // String(...) turns a missing or empty document into a string, so the callback always gets
    // text to compare. The test only requires that the text is not "B".
    page_->runJavaScript(
        QStringLiteral("String(document.querySelector('iframe').contentDocument "
                       "&& document.querySelector('iframe').contentDocument.title)"),
        [&](const QVariant& value) {
            frameTitle = value.toString();
            done = true;
        });
    // qWaitFor keeps the event loop running, which lets the callback set done.
    QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
    QVERIFY2(frameTitle != QStringLiteral("B"), qPrintable(frameTitle));
}

int main(int argc, char** argv) {
    // Runs before QApplication is created, the point by which Qt WebEngine needs custom URL
    // schemes registered. For that reason this test has its own main.
    RegisterEngineScheme();
    QApplication app(argc, argv);
    NavigationEventsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "navigation_events_test.moc"

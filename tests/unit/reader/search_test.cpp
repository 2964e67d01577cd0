/*
 * Checks how ReaderController drives search, using a fake engine and a fake box that write their
 * calls into the fixture's shared log alongside the platform's calls. Start publishes a minimal
 * window with the hidden toolbar, attaches search before Create, and clears the start-up calls, so
 * each expectation sees only what the test itself caused. ClickSearchButton gives button 3 the
 * code 15 and clicks it. The cases cover opening the box, typing, opening a result through
 * navigation and marking the match, an index that is unusable or left out, and a controller with
 * no search attached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_controller.h"
#include "reader_fixture.h"

namespace folivra::testing {
namespace {

class FakeSearchEngine : public ISearchEngine {
  public:
    explicit FakeSearchEngine(CallLog& log) : log_(log) {}
    SearchAvailability Availability() override { return availability; }
    std::string UnavailableSentence() override { return "No search here."; }
    std::vector<SearchResult> Search(const std::string& typed, std::size_t limit) override {
        log_.push_back("Search [" + typed + "] " + std::to_string(limit));
        // Returns whatever the test put in results, regardless of the typed text or the limit
        // asked for.
        return results;
    }
    SearchAvailability availability = SearchAvailability::Ready;
    std::vector<SearchResult> results;

  private:
    CallLog& log_;
};

class FakeSearchBox : public ISearchBox {
  public:
    explicit FakeSearchBox(CallLog& log) : log_(log) {}
    void Open() override { log_.push_back("Box open"); }
    void Close() override { log_.push_back("Box close"); }
    void ShowResults(const std::vector<SearchResult>& results) override {
        log_.push_back("Box results " + std::to_string(results.size()));
    }
    void ShowSentence(const std::string& sentence) override {
        log_.push_back("Box says " + sentence);
    }
    void MarkOnPage(const std::string& text) override { log_.push_back("Mark " + text); }

  private:
    CallLog& log_;
};

class SearchTest : public ReaderTest {
  protected:
    void Start(const std::string& settings = "") {
        Publish(
            "TITLE=Course\r\nSTARTPAGE=index.htm\r\nINTERFACESIZE=800x600\r\n"
            "INTERFACEBORDER=3\r\n" +
            settings + HiddenToolbarSettings());
        controller_.AttachSearch(engine_, box_);
        controller_.Create();
        fake_.log.clear();
    }
    void ClickSearchButton() {
        // Tag slots count from 0, so slot 2 belongs to button 3.
        fake_.toolbar.tags[2] = 15;
        controller_.OnButtonClick(3);
    }

    FakeSearchEngine engine_{fake_.log};
    FakeSearchBox box_{fake_.log};
    ReaderController controller_{fake_.Platform(), content_};
};

TEST_F(SearchTest, ButtonAndShortcutOpenTheBoxAndTypingSearches) {
    Start();
    ClickSearchButton();
    controller_.OnSearchShortcut();
    engine_.results = {{"pages/a.htm", "A", "x", "word"}, {"b.htm", "B", "y", "word"}};
    controller_.SearchTextChanged("wor");
    // Each way of opening logs its own Box open; the engine is asked for at most 20 results, and
    // the box shows both.
    EXPECT_EQ(fake_.log, (CallLog{"Box open", "Box open", "Search [wor] 20", "Box results 2"}));
}

// The page opens as a link would (no change of the page number before it is complete), and the
// match is marked once it is complete.
TEST_F(SearchTest, AResultOpensThroughTheOrdinaryNavigationAndMarksTheMatch) {
    Start();
    engine_.results = {{"pages/a.htm", "A", "x", "first"}, {"b.htm", "B", "y", "second"}};
    controller_.SearchTextChanged("fir");
    fake_.log.clear();
    controller_.OpenSearchResult(5);  // not a row shown
    EXPECT_EQ(fake_.log, CallLog{});
    const auto numberBefore = controller_.CurrentPageNumber();
    controller_.OpenSearchResult(0);
    EXPECT_EQ(fake_.log, (CallLog{"Box close", "Navigate Folivra:pages/a.htm"}));
    EXPECT_EQ(controller_.CurrentPageNumber(), numberBefore);
    fake_.log.clear();
    // A frame finishing does not count as the result's page completing, so nothing is marked.
    controller_.DocumentComplete(NavigationLevel::Frame, "Folivra:pages/frame.htm");
    EXPECT_EQ(fake_.log, CallLog{});
    controller_.DocumentComplete(NavigationLevel::TopLevel, "Folivra:pages/a.htm");
    EXPECT_EQ(fake_.log, CallLog{"Mark first"});
    EXPECT_EQ(controller_.CurrentPagePath(), "pages/a.htm");
    fake_.log.clear();
    // The pending mark was used up by the first top-level completion.
    controller_.DocumentComplete(NavigationLevel::TopLevel, "Folivra:pages/a.htm");
    EXPECT_EQ(fake_.log, CallLog{});  // marked once

    // The page on screen is not asked for again: the match is marked at once.
    fake_.browser.hasDocument = true;
    // The location differs from the result only in the letter case of the scheme, and it still
    // counts as the page on screen, so no Navigate is logged.
    fake_.browser.locationUrl = "folivra:b.htm";
    controller_.OpenSearchResult(1);
    EXPECT_EQ(fake_.log, (CallLog{"Box close", "Mark second"}));
}

struct UnavailableCase {
    SearchAvailability availability;
    bool shortcutOpens;
};

// Without a usable index the box says so; the shortcut does nothing in a publication packed
// without search, while a button that the author put there still explains.
TEST_F(SearchTest, WithoutAnIndexTheBoxSaysSoInOneSentence) {
    Start();
    // LeftOut keeps the shortcut silent, while Unusable lets the shortcut open the box and
    // explain.
    for (const UnavailableCase c : {UnavailableCase{SearchAvailability::LeftOut, false},
                                    UnavailableCase{SearchAvailability::Unusable, true}}) {
        engine_.availability = c.availability;
        fake_.log.clear();
        controller_.OnSearchShortcut();
        EXPECT_EQ(fake_.log,
                  c.shortcutOpens ? (CallLog{"Box open", "Box says No search here."}) : CallLog{});
        fake_.log.clear();
        ClickSearchButton();
        // Between the click and the typing only one sentence appears, and the engine is not
        // searched.
        controller_.SearchTextChanged("word");
        EXPECT_EQ(fake_.log, (CallLog{"Box open", "Box says No search here."}));
    }
}

TEST_F(SearchTest, NothingHappensAfterClosingOrWithoutSearch) {
    Publish(
        "TITLE=Course\r\nSTARTPAGE=index.htm\r\nINTERFACESIZE=800x600\r\n"
        "INTERFACEBORDER=3\r\n" +
        HiddenToolbarSettings());
    // Built without AttachSearch, so the search button, the shortcut, typing and opening a result
    // all fall through with no call.
    ReaderController plain(fake_.Platform(), content_);
    plain.Create();
    fake_.log.clear();
    fake_.toolbar.tags[2] = 15;
    plain.OnButtonClick(3);
    plain.OnSearchShortcut();
    plain.SearchTextChanged("x");
    plain.OpenSearchResult(0);
    EXPECT_EQ(fake_.log, CallLog{});
}

}  // namespace
}  // namespace folivra::testing

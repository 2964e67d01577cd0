/*
 * Tests how the reader controller drives a contents pane: showing and hiding it from the toolbar
 * button and the shortcut, saying why when there are no contents, opening entries, marking the
 * entry of the page on screen, and keeping the pane's width and visibility in the registry. A
 * scripted contents source and a pane double that writes into the fixture's shared call log take
 * the place of the real ones. Each test therefore compares the exact order of pane and browser
 * calls that follow the start page's navigation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "page_list.h"
#include "reader_controller.h"
#include "reader_fixture.h"
#include "registry.h"

namespace folivra::testing {
namespace {

// Serves five entries as depth, path and title. The second has an empty path, so it is a heading
// that opens nothing. The paths mix upper and lower case, so matching against addresses can be
// checked.
class FakeContentsSource : public IContentsSource {
  public:
    ContentsAvailability Availability() override { return availability; }
    std::string UnavailableSentence() override { return "No contents here."; }
    const std::vector<ContentsItem>& Items() override { return items; }
    bool RightToLeft() override { return false; }
    ContentsAvailability availability = ContentsAvailability::Ready;
    std::vector<ContentsItem> items = {{0, "index.htm", "Start"},
                                       {0, "", "Part"},
                                       {1, "Pages/Intro.htm", "Intro"},
                                       {2, "Pages/Intro.htm#goals", "Goals"},
                                       {1, "pages/b.htm#top", "B"}};
};

class FakeContentsPane : public IContentsPane {
  public:
    explicit FakeContentsPane(CallLog& log) : log_(log) {}
    void SetItems(const std::vector<ContentsItem>& items, bool) override {
        log_.push_back("Pane items " + std::to_string(items.size()));
    }
    void ShowSentence(const std::string& sentence) override {
        log_.push_back("Pane says " + sentence);
    }
    void SetShown(bool shown) override {
        shown_ = shown;
        log_.push_back(shown ? "Pane shown" : "Pane hidden");
    }
    bool Shown() const override { return shown_; }
    int Width() const override { return width; }
    // Only logs the call. Width keeps answering from the public width field, which a test sets to
    // play the user resizing the pane.
    void SetWidth(int w) override { log_.push_back("Pane width " + std::to_string(w)); }
    void MarkItem(std::optional<std::size_t> index) override {
        log_.push_back(index ? "Mark " + std::to_string(*index) : "Mark none");
    }
    int width = 250;

  private:
    CallLog& log_;
    bool shown_ = false;
};

class ContentsTest : public ReaderTest {
  protected:
    // Each call emplaces a new controller and destroys any previous one. source_, pane_ and the
    // registry keep their state across starts, so tests reset the pane themselves.
    void Start(const std::string& settings = "") {
        Publish(
            "TITLE=Course\r\nSTARTPAGE=index.htm\r\nINTERFACESIZE=800x600\r\n"
            "INTERFACEBORDER=3\r\n" +
            settings + HiddenToolbarSettings());
        controller_.emplace(fake_.Platform(), content_);
        controller_->AttachContents(source_, pane_);
        controller_->Create();
        // Drops every line up to and including the first one that starts with Navigate (rfind at
        // position 0 is a prefix test). Expectations therefore begin after the start page is
        // opened.
        fake_.log.erase(fake_.log.begin(),
                        std::find_if(fake_.log.begin(), fake_.log.end(), [](const auto& line) {
                            return line.rfind("Navigate", 0) == 0;
                        }) + 1);
    }
    // The controller reads button 3's command from its tag. Writing 16 into that slot of the
    // toolbar double makes the click act as the contents button.
    void Click16() {
        fake_.toolbar.tags[2] = 16;
        controller_->OnButtonClick(3);
    }
    std::string Stored(const char* name) {
        return RegReadString(PublicationKey(kPublicationId), name, RegistryHive::LocalMachine);
    }

    FakeContentsSource source_;
    // Binds to the base fixture's log, which already exists because base class members are built
    // before this class's members.
    FakeContentsPane pane_{fake_.log};
    std::optional<ReaderController> controller_;
};

// The contents are read when the pane is first shown, and the entry of the page on screen is
// marked at once.
TEST_F(ContentsTest, ButtonAndShortcutShowAndHideThePane) {
    Start();
    // The address matches entry 2 only when case is ignored, so the first show marks entry 2. The
    // later show reuses the items and logs no new Pane items line.
    fake_.browser.hasDocument = true;
    fake_.browser.locationUrl = "Folivra:pages/intro.htm";
    Click16();
    controller_->OnContentsShortcut();
    Click16();
    EXPECT_EQ(fake_.log,
              (CallLog{"Pane items 5", "Mark 2", "Pane shown", "Pane hidden", "Pane shown"}));
}

// Left out by the author: the shortcut does nothing, the button says why; a damaged entry is one
// sentence either way.
TEST_F(ContentsTest, WithoutContentsThePaneSaysWhy) {
    for (const auto availability :
         {ContentsAvailability::LeftOut, ContentsAvailability::Unusable}) {
        source_.availability = availability;
        Start();
        controller_->OnContentsShortcut();
        const bool leftOut = availability == ContentsAvailability::LeftOut;
        EXPECT_EQ(fake_.log,
                  leftOut ? CallLog{} : (CallLog{"Pane says No contents here.", "Pane shown"}));
        fake_.log.clear();
        // The pane double outlives each controller, so it is hidden by hand here. The log is
        // cleared again so its own Pane hidden line does not count.
        if (pane_.Shown()) pane_.SetShown(false);
        fake_.log.clear();
        Click16();
        // For Unusable contents the shortcut already set the sentence, so the button only shows
        // the pane again.
        EXPECT_EQ(fake_.log, leftOut ? (CallLog{"Pane says No contents here.", "Pane shown"})
                                     : CallLog{"Pane shown"});
        // Leaves the pane hidden before the next availability's start.
        pane_.SetShown(false);
    }
}

// An entry opens through the ordinary navigation; a heading that opens nothing, an index out of
// range, or entries before the pane was shown do nothing.
TEST_F(ContentsTest, AnEntryOpensAsALink) {
    Start();
    // The pane has not been shown yet, so this call logs nothing.
    controller_->OpenContentsItem(2);
    Click16();
    fake_.log.clear();
    // Index 1 is the heading with no path, and 5 is one past the last of the five entries. Only
    // index 3 navigates, keeping the stored path's case after the Folivra: scheme.
    for (const std::size_t index : {1u, 5u, 3u}) controller_->OpenContentsItem(index);
    EXPECT_EQ(fake_.log, CallLog{"Navigate Folivra:Pages/Intro.htm#goals"});
}

TEST_F(ContentsTest, TheEntryOfTheAddressOnScreenIsMarked) {
    Start();
    Click16();
    fake_.log.clear();
    const struct {
        const char* url;
        const char* mark;
    } cases[] = {
        {"Folivra:index.htm", "Mark 0"},
        {"Folivra:pages/intro.htm#goals", "Mark 3"},
        {"Folivra:PAGES/INTRO.HTM#GOALS", "Mark 3"},      // compared as page paths are
        {"Folivra:pages/intro.htm#elsewhere", "Mark 2"},  // the page's first entry
        {"Folivra:pages/b.htm", "Mark 4"},
        {"Folivra:other.htm", "Mark none"},
        {"about:blank", "Mark none"},
    };
    for (const auto& c : cases) {
        controller_->PageLocationChanged(c.url);
        EXPECT_EQ(fake_.log, CallLog{c.mark}) << c.url;
        fake_.log.clear();
    }
}

// Width and visibility are the publication's own: stored at the close once the pane was used,
// restored at the next start.
TEST_F(ContentsTest, WidthAndVisibilitySurviveARestart) {
    Start();
    EXPECT_TRUE(controller_->CloseRequest());
    EXPECT_EQ(Stored("ContentsShown"), "");  // never used: nothing stored

    Start();
    Click16();
    pane_.width = 321;
    EXPECT_TRUE(controller_->CloseRequest());
    EXPECT_EQ(Stored("ContentsShown"), "1");
    EXPECT_EQ(Stored("ContentsWidth"), "321");

    // The pane double is still shown from the previous run. Hiding it lets the next start be seen
    // showing it again.
    pane_.SetShown(false);
    Start();
    // Restoring happens after the start page's navigation: first the stored width, then the items
    // are read and the pane is shown.
    EXPECT_EQ(fake_.log, (CallLog{"Pane width 321", "Pane items 5", "Pane shown"}));

    // An unreadable width and a stored 0 lead to no pane calls at all after navigation.
    RegWriteString(PublicationKey(kPublicationId), "ContentsWidth", "wide",
                   RegistryHive::LocalMachine);
    RegWriteString(PublicationKey(kPublicationId), "ContentsShown", "0",
                   RegistryHive::LocalMachine);
    Start();
    EXPECT_EQ(fake_.log, CallLog{});
}

}  // namespace
}  // namespace folivra::testing

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content_scheme.h"
#include "contents_platform.h"
#include "platform.h"
#include "search_platform.h"
#include "settings_document.h"
#include "startup_values.h"

namespace folivra {

// User agent of the embedded browser: "Folivra 3.0 - " and the product's address (product.h).
std::string ReaderUserAgent();
// The application title before the publication sets one: the program's file name up to its
// first ".", every letter after the first lowered.
std::string DefaultApplicationTitle(const std::string& exePath);

// The reader window's behaviour. Its public methods are the window's event handlers; the
// platform calls them and never sees an exception.
class ReaderController : public IBrowserEvents {
  public:
    // content: the content scheme's state, which the controller registers, serves its publication
    // from and shares with the platform's scheme handler.
    ReaderController(ReaderPlatform platform, ContentSchemeState& content);

    // Window construction and first show: run the handlers and show any error through the
    // application's error display, as the platform's form construction does.
    void Create();
    void Show();

    // A toolbar button's or the banner's click, with any error shown through the application's
    // error display.
    void OnButtonClick(int button);
    void OnBannerClick();

    // The handlers themselves; they throw Error.
    void BuildWindow();
    void ShowFirstTime();
    // The click of button n (1 to 12): runs the command whose code the button's tag holds.
    void RunButtonCommand(int button);
    void FollowBannerLink();

    // Navigation tracking: the browser's before-navigate, navigate-complete and
    // document-complete events. They never throw: a failure inside one reaches the application's
    // error display.
    void BeforeNavigate(NavigationLevel level, const std::string& url, bool& cancel) override;
    void NavigateComplete(NavigationLevel level, const std::string& url) override;
    void DocumentComplete(NavigationLevel level, const std::string& url) override;

    // Search across the publication. Without AttachSearch, command 15 and the shortcut do
    // nothing. None of these throws.
    void AttachSearch(ISearchEngine& engine, ISearchBox& box);
    void OnSearchShortcut();  // Ctrl+Shift+F
    void SearchTextChanged(const std::string& typed);
    void OpenSearchResult(std::size_t row);  // Enter or a click on a row of the last results
    static constexpr std::size_t kShownSearchResults = 20;

    // The contents pane. Without AttachContents, command 16 and the shortcut do nothing. None of
    // these throws.
    void AttachContents(IContentsSource& source, IContentsPane& pane);
    void OnContentsShortcut();                 // F9
    void OpenContentsItem(std::size_t index);  // Enter or a click on an entry
    // The address on screen changed (a new page, or a place inside the page): its entry is marked.
    void PageLocationChanged(const std::string& url);

    // F5: the page on screen is loaded again and shown at the place the reader was. Never throws.
    void ReloadPage();

    // True when the program's first argument is exactly "DEBUGMODE".
    bool DiagnosticsMode() const;

    // Every request to close the window, whatever its source (the frame's close button, the
    // system menu, Alt+F4, the window manager, the toolbar, Esc): runs the close query and, when
    // it allows, the close handler, and returns whether the window may close. A request that
    // arrives while a close query or the close handler is running is refused and leaves it
    // running; once the close handler has run, every request is allowed and runs nothing.
    bool CloseRequest();
    // The desktop session is ending: the close query decides; when it allows, the window closes
    // at once without asking again. False refuses the end of the session.
    bool SessionEndQuery();
    // The hot-key message (Esc): asks the window to close in the ordinary way.
    void EscapeKeyPressed();
    // True once the close handler has run: the settings and the page list are gone, and events
    // that still arrive are ignored.
    bool Closed() const { return closeState_ == CloseState::Closed; }

    // The close query and the close handler themselves; they throw Error.
    bool QueryClose();
    void FinishClose();

    // The application's error display: the message (with a full stop appended when its last
    // character is greater than "."), the application title as caption, an error icon.
    void ShowError(const std::string& message);

    // State kept from construction on.
    const std::string& PublicationId() const { return publicationId_; }
    const std::string& PublicationKey() const { return publicationKey_; }
    // The process's temporary folder, ending with the separator (the content scheme's). It is made
    // the first time something is to be written there, so a publication that writes nothing never
    // needs it.
    const std::string& TempFolder() { return content_.MakeTempFolder(); }
    const SettingsDocument& Settings() const { return settings_; }
    const std::vector<std::string>& PageList() const { return pageList_; }
    const std::string& CurrentPagePath() const { return currentPagePath_; }
    std::int32_t CurrentPageNumber() const { return currentPageNumber_; }
    const std::string& TemporaryPagePath() const { return temporaryPagePath_; }
    std::int32_t TextSizeLevel() const { return textSizeLevel_; }
    bool FlashHandled() const { return flashHandled_; }

  private:
    std::string Setting(std::string_view key) const { return settings_.Value(key); }
    // Every message box of the reader, with its text cut to a readable length.
    void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon);
    // A value that start-up converts, read as folivra-pack check reads it.
    StartUpValue StartUp(StartUpValueKind kind, int button = 0) const {
        return ReadStartUpValue(settings_, kind, button);
    }

    // Window appearance at construction: size, border, window buttons, stay-on-top, skin.
    void ApplyWindowSettings();
    void ApplyWindowSize();
    void ApplyBorder();
    void ApplyBorderIcons();
    void ApplySkin();

    // The toolbar and banner, built once at construction.
    void SetupToolbarAndBanners();
    void SetupButton(int n, bool iconsShown, bool captionsShown, ToolbarDock dock);
    void SetupBanner();

    // Toolbar commands by code.
    void RunCommand(std::int32_t code);
    void GoToNeighbourPage(std::int32_t step);
    void GoToStartPage();
    void GoToCurrentPage();
    void NavigateToPage(const std::string& pagePath);
    void RunDocumentCommand(void (ReaderController::*command)());
    void PrintAtOnce();
    void PrintWithDialog();
    void StepTextSize();
    // The text size the text size command last chose for this publication, applied at start.
    void RestoreTextSize();
    void ShowFind();
    void ShowInformation();
    // A link to the web or to mail, clicked in a page or on the banner.
    void OpenOnDesktop(const std::string& url);
    void OpenSearch();
    void MarkPendingSearchMatch();
    // The place on the resumed page, restored once that page is complete.
    void RestorePendingPlace();
    void StorePlace(const std::string& lastPage);

    void ToggleContents();
    void LoadContents();
    void RestoreContentsPane();
    void StoreContentsPane();

    // Start-up steps whose behaviour arrives with the closing and protection features.
    void RegisterEscHotKey();
    void WithholdRightButton();
    void SetTextSelectionOption(bool selectionDisabled);

    enum class CloseState { Open, Querying, Closing, Closed };

    ReaderPlatform platform_;
    ContentSchemeState& content_;
    CloseState closeState_ = CloseState::Open;
    std::string publicationId_;
    std::string publicationKey_;
    SettingsDocument settings_;
    std::vector<std::string> pageList_;
    std::string currentPagePath_;
    std::int32_t currentPageNumber_ = 0;
    std::string temporaryPagePath_;
    bool pageOnScreenIsPublication_ = true;  // the last completed top-level document
    std::int32_t textSizeLevel_ = 0;
    bool flashHandled_ = false;
    ISearchEngine* searchEngine_ = nullptr;
    ISearchBox* searchBox_ = nullptr;
    std::vector<SearchResult> searchResults_;
    std::string pendingSearchMark_;  // marked when the page opened from a result is complete
    IContentsSource* contentsSource_ = nullptr;
    IContentsPane* contentsPane_ = nullptr;
    bool contentsLoaded_ = false;
    // The first entry of each target and of each page, in the form addresses are compared in.
    std::unordered_map<std::string, std::size_t> contentsByTarget_;
    std::unordered_map<std::string, std::size_t> contentsByPage_;
    // The place to restore on the resumed or reloaded page, until that page is complete.
    std::optional<std::int32_t> pendingPlace_;
    std::string resumedPage_;  // its page path
};

}  // namespace folivra

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "flash_page.h"

// The small interfaces through which the reader window's behaviour reaches the platform. Every
// text is 8-bit in the publication's code page; the platform converts at its side.
namespace folivra {

// The icon of a message box; every message box of the reader has one OK button.
enum class MessageIcon { Information, Error };

struct BrowserZoomRange {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// The embedded web browser: navigation, the location of the document on screen and whether one
// is there come from IPageBrowser.
class IBrowser : public IPageBrowser {
  public:
    // The text zoom level of the current document (only asked when there is one).
    virtual std::int32_t TextZoomLevel() = 0;
    // Footer printed at the bottom of each page when the publication is printed.
    virtual void SetPrintFooter(const std::string& text) = 0;
    // Whether the reader may select text in the pages and frames loaded from now on.
    virtual void SetSelectionDisabled(bool disabled) = 0;
    // Whether pages' own requests may reach the network (http, https, ws, wss) from now on;
    // they may not until this says so.
    virtual void SetNetworkAllowed(bool allowed) = 0;
    // History steps; false when there is no page to go to or the browser refuses.
    virtual bool GoBack() = 0;
    virtual bool GoForward() = 0;
    virtual void Stop() = 0;
    // Loads the document on screen again.
    virtual void Reload() = 0;
    // Commands on the document on screen; only asked when there is one, apart from the zoom:
    // at start, before any document, the range is asked and a stored zoom set for the documents
    // to come.
    virtual void Print(bool withDialog) = 0;
    virtual BrowserZoomRange ZoomRange() = 0;
    virtual void SetZoom(std::int32_t level) = 0;
    virtual void ShowFind() = 0;
    // How far down the page on screen the window shows it: the part of the page's height above
    // the window's top, in millionths; nothing without a page or when the page has no height.
    virtual std::optional<std::int32_t> PlaceOnPage() = 0;
    // Brings the page on screen to such a place, and keeps it there while pictures that load late
    // change the page's height, until the reader scrolls.
    virtual void RestorePlaceOnPage(std::int32_t place) = 0;
};

// The main window itself.
class IMainWindow {
  public:
    virtual ~IMainWindow() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    // Outer size, frame included; the width is set before the height.
    virtual void SetOuterWidth(int width) = 0;
    virtual void SetOuterHeight(int height) = 0;
    virtual void Repaint() = 0;
    // The window's ordinary close, through its close query.
    virtual void Close() = 0;
    // Hourglass cursor and no painting of the window while it is rebuilt; false undoes both.
    virtual void SetBusy(bool busy) = 0;
};

// The toolbar panel with its buttons 1 to 12 and the banner strip with its picture.
enum class ToolbarDock { Top, Bottom, Left, Right };

class IToolbar {
  public:
    virtual ~IToolbar() = default;
    virtual void SetToolbarVisible(bool visible) = 0;
    virtual void SetToolbarColor(std::int32_t color) = 0;  // a colour reference
    virtual void SetToolbarDock(ToolbarDock dock) = 0;
    // The panel's width and height; docking stretches the other one over the window.
    virtual void SetToolbarSize(int width, int height) = 0;
    virtual void SetButtonVisible(int n, bool visible) = 0;
    virtual void SetButtonIcon(int n, std::int32_t index) = 0;  // -1: no icon
    virtual void SetButtonCaption(int n, const std::string& caption) = 0;
    virtual void SetButtonHint(int n, const std::string& hint) = 0;
    virtual void SetButtonTag(int n, std::int32_t tag) = 0;
    virtual std::int32_t ButtonTag(int n) const = 0;
    virtual void SetButtonBounds(int n, int left, int top, int width, int height) = 0;
    virtual void SetButtonTextColor(int n, std::int32_t color) = 0;
    virtual void RepaintButton(int n) = 0;
    // Puts the banner strip below every panel docked at the top, directly above the page.
    virtual void DockBannerAbovePage() = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual void SetBannerColor(std::int32_t color) = 0;
    virtual void SetBannerHint(const std::string& hint) = 0;
    // Loads the picture from a file by its extension; throws Error when it cannot be shown.
    virtual void LoadBannerPicture(const std::string& path) = 0;
};

// The skinned frame and its theme link.
enum class FrameBorderStyle { None, Dialog };
enum FrameButton : unsigned {
    kCloseButton = 1u << 0,
    kSystemMenu = 1u << 1,
    kMinimizeButton = 1u << 2,
    kMaximizeButton = 1u << 3,
};

class ISkinFrame {
  public:
    virtual ~ISkinFrame() = default;
    virtual void SetBorderStyle(FrameBorderStyle style) = 0;
    virtual void SetSizeable(bool sizeable) = 0;
    virtual void SetBorderIcons(unsigned icons) = 0;  // a set of FrameButton
    virtual void SetStayOnTop(bool stayOnTop) = 0;
    // Saves the bounds and maximises; restores them when already maximised.
    virtual void Maximize() = 0;
    // -1 lets go of the built-in theme list; 0 is the built-in "Luna blue".
    virtual void SetThemeIndex(int index) = 0;
    // Loads a theme file at once; a file that is not a theme leaves the window without a theme.
    virtual void SetThemeFile(const std::string& path) = 0;
};

// The desktop: message boxes, the application object, the exit password prompt, the Esc key and
// the right mouse button.
class IDesktop {
  public:
    virtual ~IDesktop() = default;
    // A modal message box owned by the main window.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;
    virtual void SetApplicationTitle(const std::string& title) = 0;
    virtual std::string ApplicationTitle() const = 0;
    // The whole application goes to the task bar.
    virtual void MinimizeApplication() = 0;
    // Argument n of the command line (1 is the first after the program); "" beyond the last.
    virtual std::string CommandLineArgument(int n) const = 0;
    // Shows a new, empty, modal exit password prompt and, once it has closed (however it
    // closed), returns the typed text in the code page; nothing when the text holds a character
    // that the code page cannot hold. The prompt is gone when this returns.
    virtual std::optional<std::string> AskExitPassword() = 0;
    // From now on Esc, pressed while one of the reader's windows is active, is the main window's
    // hot-key message instead of a key for that window.
    virtual void RegisterEscHotKey() = 0;
    // From now on no window of the reader sees the right mouse button pressed or released.
    virtual void InstallRightButtonFilter() = 0;
    // Hands a web or mail address to the desktop's web browser or mail program.
    virtual void OpenOnDesktop(const std::string& url) = 0;
};

// Where a navigation event comes from: the page itself (its top-level
// document) or one of the frames inside the document.
enum class NavigationLevel { TopLevel, Frame };

// The browser's navigation events as the reader window receives them; URLs as pages write them
// ("Folivra:pages/a.htm"). Before-navigate comes for the top level and every frame and may cancel;
// navigate-complete when a navigation's new document is being loaded; document-complete when a
// document has finished loading.
class IBrowserEvents {
  public:
    virtual ~IBrowserEvents() = default;
    virtual void BeforeNavigate(NavigationLevel level, const std::string& url, bool& cancel) = 0;
    virtual void NavigateComplete(NavigationLevel level, const std::string& url) = 0;
    virtual void DocumentComplete(NavigationLevel level, const std::string& url) = 0;
};

// Everything the reader window reaches, handed to it at construction.
struct ReaderPlatform {
    IBrowser& browser;
    IMainWindow& window;
    ISkinFrame& frame;
    IDesktop& desktop;
    IToolbar& toolbar;
};

}  // namespace folivra

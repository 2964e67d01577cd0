/*
 * Test doubles for the reader's platform interfaces: browser, main window, skin frame, desktop,
 * toolbar and content scheme host. Each double holds a CallLog by reference and writes its calls
 * into it as text. Queries such as HasDocument, LocationURL and ButtonTag answer from public
 * fields and log nothing. Tests shape answers and failures through those fields (failNavigate,
 * zoomRange, typedPassword, loadError), and use the onClose, onPrompt and onMessageBox callbacks
 * to act while a call is still running. FakePlatform owns the log, builds the five interface
 * doubles over it and hands them to the controller as a ReaderPlatform.
 */
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content_scheme.h"
#include "error.h"
#include "platform.h"

// Doubles of the platform interfaces. Every call lands as one line in a log that all of them
// share, so a test sees the order of calls across the browser, window, frame and desktop.
namespace folivra::testing {

using CallLog = std::vector<std::string>;

// Records installing and removing a content scheme. It is not part of FakePlatform, so a test
// builds it over whichever log it chooses.
class FakeSchemeHost : public ISchemeHost {
  public:
    explicit FakeSchemeHost(CallLog& log) : log_(log) {}
    void InstallContentScheme(const std::string& scheme) override {
        log_.push_back("InstallContentScheme " + scheme);
    }
    void RemoveContentScheme(const std::string& scheme) override {
        log_.push_back("RemoveContentScheme " + scheme);
    }

  private:
    CallLog& log_;
};

class FakeBrowser : public IBrowser {
  public:
    explicit FakeBrowser(CallLog& log) : log_(log) {}
    // Logs before throwing, so a refused navigation still shows in the log as attempted.
    void Navigate(const std::string& url) override {
        log_.push_back("Navigate " + url);
        if (failNavigate) throw std::runtime_error("navigation refused");
    }
    // Answers from public fields without logging, so tests can set what the controller reads
    // without adding lines to their expectations.
    bool HasDocument() const override { return hasDocument; }
    std::string LocationURL() const override { return locationUrl; }
    // Unlike HasDocument and LocationURL, the zoom level, the zoom range and history moves are
    // logged, so a test sees when they were asked for.
    std::int32_t TextZoomLevel() override {
        log_.push_back("TextZoomLevel");
        return zoomLevel;
    }
    void SetPrintFooter(const std::string& text) override {
        log_.push_back("SetPrintFooter " + text);
    }
    void SetSelectionDisabled(bool disabled) override {
        log_.push_back(std::string("SetSelectionDisabled ") + (disabled ? "true" : "false"));
    }
    bool GoBack() override {
        log_.push_back("GoBack");
        return canGoBack;
    }
    bool GoForward() override {
        log_.push_back("GoForward");
        return canGoForward;
    }
    void SetNetworkAllowed(bool allowed) override {
        log_.push_back(std::string("SetNetworkAllowed ") + (allowed ? "true" : "false"));
    }
    void Stop() override { log_.push_back("Stop"); }
    void Reload() override { log_.push_back("Reload"); }
    // Logs first and then throws when failDocumentCommands is set; SetZoom behaves the same way.
    // Tests can thus check how a refused document command is handled after the attempt.
    void Print(bool withDialog) override {
        log_.push_back(withDialog ? "Print with dialog" : "Print");
        if (failDocumentCommands) throw std::runtime_error("refused");
    }
    BrowserZoomRange ZoomRange() override {
        log_.push_back("ZoomRange");
        return zoomRange;
    }
    void SetZoom(std::int32_t level) override {
        log_.push_back("SetZoom " + std::to_string(level));
        if (failDocumentCommands) throw std::runtime_error("refused");
    }
    void ShowFind() override { log_.push_back("ShowFind"); }
    // Empty by default, so no place on the page is reported.
    std::optional<std::int32_t> PlaceOnPage() override { return place; }
    void RestorePlaceOnPage(std::int32_t restored) override {
        log_.push_back("RestorePlaceOnPage " + std::to_string(restored));
    }

    bool hasDocument = false;
    std::string locationUrl;
    std::int32_t zoomLevel = 0;
    bool failNavigate = false;
    bool canGoBack = true;
    bool canGoForward = true;
    bool failDocumentCommands = false;
    // Zoom levels 0 to 4 unless a test changes them.
    BrowserZoomRange zoomRange{0, 4};
    std::optional<std::int32_t> place;

  private:
    CallLog& log_;
};

class FakeWindow : public IMainWindow {
  public:
    explicit FakeWindow(CallLog& log) : log_(log) {}
    void SetCaption(const std::string& caption) override {
        log_.push_back("SetCaption [" + caption + "]");
        // Kept so that Caption returns the last caption set.
        caption_ = caption;
    }
    std::string Caption() const override { return caption_; }
    void SetOuterWidth(int width) override {
        log_.push_back("SetOuterWidth " + std::to_string(width));
    }
    void SetOuterHeight(int height) override {
        log_.push_back("SetOuterHeight " + std::to_string(height));
    }
    void Repaint() override { log_.push_back("Repaint"); }
    // The real window answers with its close query; onClose plays that part when set.
    void Close() override {
        log_.push_back("Close");
        // onClose runs inside Close after the Close line is logged, so anything it logs comes
        // after Close.
        if (onClose) onClose();
    }
    void SetBusy(bool busy) override { log_.push_back(busy ? "SetBusy true" : "SetBusy false"); }

    std::function<void()> onClose;

  private:
    CallLog& log_;
    std::string caption_;
};

// SetThemeFile records whether the file exists at that moment and what it holds.
class FakeFrame : public ISkinFrame {
  public:
    explicit FakeFrame(CallLog& log) : log_(log) {}
    void SetBorderStyle(FrameBorderStyle style) override {
        log_.push_back(style == FrameBorderStyle::None ? "SetBorderStyle None"
                                                       : "SetBorderStyle Dialog");
    }
    void SetSizeable(bool sizeable) override {
        log_.push_back(std::string("SetSizeable ") + (sizeable ? "true" : "false"));
    }
    void SetBorderIcons(unsigned icons) override {
        std::string names;
        // Names are joined in this fixed order whatever the bits. kCloseButton|kMinimizeButton
        // gives SetBorderIcons Close+Minimize, and no bits leave a trailing space after
        // SetBorderIcons.
        for (const auto& [icon, name] : {std::pair{kCloseButton, "Close"},
                                         {kSystemMenu, "SystemMenu"},
                                         {kMinimizeButton, "Minimize"},
                                         {kMaximizeButton, "Maximize"}}) {
            if ((icons & icon) != 0) names += names.empty() ? name : std::string("+") + name;
        }
        log_.push_back("SetBorderIcons " + names);
    }
    void SetStayOnTop(bool stayOnTop) override {
        log_.push_back(std::string("SetStayOnTop ") + (stayOnTop ? "true" : "false"));
    }
    void Maximize() override { log_.push_back("Maximize"); }
    void SetThemeIndex(int index) override {
        log_.push_back("SetThemeIndex " + std::to_string(index));
    }
    void SetThemeFile(const std::string& path) override {
        std::ifstream file(path, std::ios::binary);
        if (!file.is_open()) {
            log_.push_back("SetThemeFile " + path + " (no such file)");
            return;
        }
        // The whole file is read at this moment, so later changes to it do not alter the logged
        // line.
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        log_.push_back("SetThemeFile " + path + " holding [" + bytes + "]");
    }

  private:
    CallLog& log_;
};

class FakeDesktop : public IDesktop {
  public:
    explicit FakeDesktop(CallLog& log) : log_(log) {}
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override {
        // Any icon other than Error is logged as Information.
        const char* iconName = icon == MessageIcon::Error ? "Error" : "Information";
        log_.push_back("MessageBox [" + caption + "] " + iconName + " [" + text + "]");
        if (onMessageBox) onMessageBox();
    }
    void SetApplicationTitle(const std::string& title) override {
        log_.push_back("SetApplicationTitle [" + title + "]");
        title_ = title;
    }
    std::string ApplicationTitle() const override { return title_; }
    void MinimizeApplication() override { log_.push_back("MinimizeApplication"); }
    std::string CommandLineArgument(int n) const override {
        // Arguments count from 1: n = 1 gives arguments[0]. Zero, negative numbers and anything
        // past the end give an empty string.
        return n >= 1 && n <= static_cast<int>(arguments.size()) ? arguments[n - 1] : "";
    }
    // Answers with typedPassword; onPrompt runs while the prompt is open.
    std::optional<std::string> AskExitPassword() override {
        log_.push_back("AskExitPassword");
        if (onPrompt) onPrompt();
        return typedPassword;
    }
    void RegisterEscHotKey() override { log_.push_back("RegisterEscHotKey"); }
    void InstallRightButtonFilter() override { log_.push_back("InstallRightButtonFilter"); }
    void OpenOnDesktop(const std::string& url) override { log_.push_back("OpenOnDesktop " + url); }

    std::vector<std::string> arguments;
    // An empty string by default. A test sets nullopt to make the prompt return no answer.
    std::optional<std::string> typedPassword = "";
    std::function<void()> onPrompt;
    std::function<void()> onMessageBox;  // runs while a message box is open

  private:
    CallLog& log_;
    // What the platform sets before the window is created: the program's name.
    std::string title_ = "Reader";
};

// Logs "<call> <n> <value>"; tags are kept so a click can read them back. The banner picture
// records what its file holds at load time; loadError makes loading fail with that message.
class FakeToolbar : public IToolbar {
  public:
    explicit FakeToolbar(CallLog& log) : log_(log) {}
    void SetToolbarVisible(bool v) override { Log("SetToolbarVisible", Bool(v)); }
    void SetToolbarColor(std::int32_t c) override { Log("SetToolbarColor", std::to_string(c)); }
    void SetToolbarDock(ToolbarDock dock) override {
        static constexpr const char* kNames[] = {"Top", "Bottom", "Left", "Right"};
        // The dock's underlying value indexes the name table, so the value 0 logs Top.
        Log("SetToolbarDock", kNames[static_cast<int>(dock)]);
    }
    void SetToolbarSize(int w, int h) override {
        Log("SetToolbarSize", std::to_string(w) + "x" + std::to_string(h));
    }
    void SetButtonVisible(int n, bool v) override { Log("SetButtonVisible", n, Bool(v)); }
    void SetButtonIcon(int n, std::int32_t i) override {
        Log("SetButtonIcon", n, std::to_string(i));
    }
    void SetButtonCaption(int n, const std::string& c) override {
        Log("SetButtonCaption", n, "[" + c + "]");
    }
    void SetButtonHint(int n, const std::string& h) override {
        Log("SetButtonHint", n, "[" + h + "]");
    }
    void SetButtonTag(int n, std::int32_t tag) override {
        Log("SetButtonTag", n, std::to_string(tag));
        // Buttons count from 1, and at() throws std::out_of_range for numbers outside 1 to 12. The
        // stored tag is what ButtonTag later returns.
        tags.at(static_cast<std::size_t>(n - 1)) = tag;
    }
    std::int32_t ButtonTag(int n) const override {
        return tags.at(static_cast<std::size_t>(n - 1));
    }
    void SetButtonBounds(int n, int left, int top, int width, int height) override {
        // For example, SetButtonBounds(2, 10, 20, 30, 40) logs SetButtonBounds 2 10,20 30x40.
        Log("SetButtonBounds", n,
            std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) + "x" +
                std::to_string(height));
    }
    void SetButtonTextColor(int n, std::int32_t c) override {
        Log("SetButtonTextColor", n, std::to_string(c));
    }
    void RepaintButton(int n) override { Log("RepaintButton", n, ""); }
    void DockBannerAbovePage() override { Log("DockBannerAbovePage", ""); }
    void SetBannerVisible(bool v) override { Log("SetBannerVisible", Bool(v)); }
    void SetBannerColor(std::int32_t c) override { Log("SetBannerColor", std::to_string(c)); }
    void SetBannerHint(const std::string& h) override { Log("SetBannerHint", "[" + h + "]"); }
    void LoadBannerPicture(const std::string& path) override {
        // A missing file raises no error here: the stream reads nothing and the line shows holding
        // [].
        std::ifstream file(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        Log("LoadBannerPicture", path + " holding [" + bytes + "]");
        // Thrown after logging, so a failed load still leaves its line in the log.
        if (!loadError.empty()) throw Error(loadError);
    }

    // Zero-initialized. Test code may also write a slot directly to give a button a tag before a
    // click.
    std::array<std::int32_t, 12> tags{};
    std::string loadError;

  private:
    static std::string Bool(bool value) { return value ? "true" : "false"; }
    // An empty value drops the separating space, so DockBannerAbovePage logs just its name.
    void Log(const std::string& call, const std::string& value) {
        log_.push_back(value.empty() ? call : call + " " + value);
    }
    // RepaintButton(4) passes an empty value and logs RepaintButton 4.
    void Log(const std::string& call, int n, const std::string& value) {
        Log(call, value.empty() ? std::to_string(n) : std::to_string(n) + " " + value);
    }

    CallLog& log_;
};

// The doubles over one log, ready to hand to the reader window.
struct FakePlatform {
    // Declared first because members are built in declaration order, and each double below binds
    // to log in its initializer.
    CallLog log;
    FakeBrowser browser{log};
    FakeWindow window{log};
    FakeFrame frame{log};
    FakeDesktop desktop{log};
    FakeToolbar toolbar{log};

    // Bundles the five doubles for the reader. The scheme host is not part of the bundle.
    ReaderPlatform Platform() { return {browser, window, frame, desktop, toolbar}; }
};

}  // namespace folivra::testing

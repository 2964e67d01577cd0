#include <algorithm>
#include <cstdint>
#include <exception>

#include "content_scheme.h"
#include "extract.h"
#include "link_rules.h"
#include "memory_stream.h"
#include "reader_controller.h"
#include "startup_values.h"
#include "text_helpers.h"
#include "toolbar_format.h"
#include "window_files.h"

namespace folivra {
namespace {

constexpr int kToolbarMargin = 5;

ToolbarDock DockForPlacement(std::int32_t placement) {
    switch (placement) {
        case 1:
            return ToolbarDock::Bottom;
        case 2:
            return ToolbarDock::Left;
        case 3:
            return ToolbarDock::Right;
        default:
            return ToolbarDock::Top;
    }
}

bool LaysOutInRow(ToolbarDock dock) {
    return dock == ToolbarDock::Top || dock == ToolbarDock::Bottom;
}

// The hourglass and the drawing lock last for the setup, and end however it ends: a conversion
// or picture error stops the setup at its step but leaves no busy window behind.
class BusyWindow {
  public:
    explicit BusyWindow(IMainWindow& window) : window_(window) { window_.SetBusy(true); }
    ~BusyWindow() { window_.SetBusy(false); }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

  private:
    IMainWindow& window_;
};

}  // namespace

void ReaderController::OnBannerClick() {
    if (Closed()) return;  // the settings are gone
    try {
        FollowBannerLink();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

// A link to the web or to mail opens on the desktop and leaves the publication on screen.
void ReaderController::FollowBannerLink() {
    const std::string link = Setting("BANNERSLINK");
    if (OpensOnDesktop(link)) {
        OpenOnDesktop(link);
    } else {
        platform_.browser.Navigate(link);
    }
}

void ReaderController::SetupToolbarAndBanners() {
    const BusyWindow busy(platform_.window);
    IToolbar& toolbar = platform_.toolbar;
    const std::string switches = Setting("TOOLBARVISIBLE");
    toolbar.SetToolbarVisible(IsTrue(FieldAt(switches, '|', 1)));
    toolbar.SetToolbarColor(StartUpNumber(StartUp(StartUpValueKind::ToolbarColour)));
    const ToolbarDock dock = DockForPlacement(StartUpNumber(StartUp(StartUpValueKind::Placement)));
    toolbar.SetToolbarDock(dock);
    const bool iconsShown = ToolbarIconsShown(settings_);
    const bool captionsShown = IsTrue(FieldAt(switches, '|', 3));
    for (int n = 1; n <= kButtonCount; ++n) SetupButton(n, iconsShown, captionsShown, dock);

    toolbar.DockBannerAbovePage();
    const bool bannerShown = IsTrue(Setting("BANNERSVISIBLE"));
    toolbar.SetBannerVisible(bannerShown);
    toolbar.SetBannerColor(StartUpNumber(StartUp(StartUpValueKind::BannerColour)));
    toolbar.SetBannerHint(Setting("BANNERSTEXT"));
    if (bannerShown) SetupBanner();
}

// The values are those of StartUpValues, in its order. Positions depend on n alone, so a hidden
// button keeps its empty slot in the row or column.
void ReaderController::SetupButton(int n, bool iconsShown, bool captionsShown, ToolbarDock dock) {
    IToolbar& toolbar = platform_.toolbar;
    toolbar.SetButtonVisible(n, IsTrue(ButtonField(settings_, n, 1)));
    toolbar.SetButtonIcon(
        n, iconsShown ? StartUpNumber(StartUp(StartUpValueKind::ButtonIcon, n)) : -1);
    const std::string caption = captionsShown ? ButtonField(settings_, n, 4) : std::string();
    toolbar.SetButtonCaption(n, caption);
    toolbar.SetButtonHint(n, caption);
    toolbar.SetButtonTag(n, StartUpNumber(StartUp(StartUpValueKind::ButtonCommand, n)));

    const auto [width, height] = StartUpSize(StartUp(StartUpValueKind::ButtonSize));
    // 64-bit sums: a huge size must not overflow into a small position.
    const auto offset = [n](int extent) {
        return static_cast<int>(std::clamp<std::int64_t>(
            kToolbarMargin + std::int64_t{n - 1} * extent, INT32_MIN, INT32_MAX));
    };
    if (LaysOutInRow(dock)) {
        toolbar.SetButtonBounds(n, offset(width), kToolbarMargin, width, height);
    } else {
        toolbar.SetButtonBounds(n, kToolbarMargin, offset(height), width, height);
    }
    const auto thickness = [](int extent) {
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{extent} + 10, INT32_MAX));
    };
    toolbar.SetToolbarSize(thickness(width), thickness(height));
    toolbar.SetButtonTextColor(n, StartUpNumber(StartUp(StartUpValueKind::TextColour)));
    toolbar.RepaintButton(n);
}

// The picture goes through a file in the temporary folder, named after the last "/"-separated
// part of the store path, and stays there until the window closes. A name that would leave the
// folder is refused like a file that cannot be created.
void ReaderController::SetupBanner() {
    const std::string selected = Setting("BANNERSSELECTED");
    MemoryStream picture;
    ExtractEntry(content_.ExePath, selected, picture);
    const std::string path = content_.WriteTempFile(BannerFileName(selected), picture.Bytes());
    platform_.toolbar.LoadBannerPicture(path);
}

}  // namespace folivra

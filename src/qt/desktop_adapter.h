#pragma once

#include <functional>
#include <memory>
#include <string>

#include "escape_key.h"
#include "platform.h"
#include "protection_filters.h"

class QWidget;

namespace folivra {

// Message boxes and the exit password prompt owned by the main window, the application's title,
// Esc and the right mouse button.
class DesktopAdapter : public IDesktop {
  public:
    explicit DesktopAdapter(QWidget& owner) : owner_(owner) {}

    // Who answers the hot-key message once Esc is registered: the reader window.
    void SetHotKeyHandler(std::function<void()> handler) { hotKey_ = std::move(handler); }

    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    // Kept here rather than as the application's display name, which the window system would
    // append to every window title.
    void SetApplicationTitle(const std::string& title) override { title_ = title; }
    std::string ApplicationTitle() const override { return title_; }
    void MinimizeApplication() override;
    std::string CommandLineArgument(int n) const override;
    std::optional<std::string> AskExitPassword() override;
    void RegisterEscHotKey() override;
    void InstallRightButtonFilter() override;
    // Through the desktop's own opener, xdg-open (desktop_launch.h); nothing when it has none.
    void OpenOnDesktop(const std::string& url) override;

  private:
    QWidget& owner_;
    std::string title_;
    std::function<void()> hotKey_;
    std::unique_ptr<EscapeKey> escape_;
    std::unique_ptr<RightButtonFilter> rightButton_;
};

}  // namespace folivra

#pragma once

#include <string>

#include "platform.h"

class QWidget;

namespace folivra {

// Message boxes owned by the main window, and the application's title.
class DesktopAdapter : public IDesktop {
  public:
    explicit DesktopAdapter(QWidget& owner) : owner_(owner) {}

    void MessageBox(const std::string& text, const std::string& caption,
                    std::uint32_t flags) override;
    // Kept here rather than as the application's display name, which the window system would
    // append to every window title.
    void SetApplicationTitle(const std::string& title) override { title_ = title; }
    std::string ApplicationTitle() const override { return title_; }
    void MinimizeApplication() override;
    std::string CommandLineArgument(int n) const override;

  private:
    QWidget& owner_;
    std::string title_;
};

}  // namespace folivra

#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string>

#include "platform.h"

class QKeyEvent;

namespace folivra {

class ReaderWindow;

// The toolbar, its twelve buttons and the banner of the reader window, as the window's behaviour
// sets them up. Clicks are passed on by button number; the tags are kept here.
class ToolbarAdapter : public QObject, public IToolbar {
    Q_OBJECT
  public:
    ToolbarAdapter(ReaderWindow& form, std::function<void(int button)> onButtonClick,
                   std::function<void()> onBannerClick);

    void SetToolbarVisible(bool visible) override;
    void SetToolbarColor(std::int32_t color) override;
    void SetToolbarDock(ToolbarDock dock) override;
    void SetToolbarSize(int width, int height) override;
    void SetButtonVisible(int n, bool visible) override;
    void SetButtonIcon(int n, std::int32_t index) override;
    void SetButtonCaption(int n, const std::string& caption) override;
    void SetButtonHint(int n, const std::string& hint) override;
    void SetButtonTag(int n, std::int32_t tag) override;
    std::int32_t ButtonTag(int n) const override;
    void SetButtonBounds(int n, int left, int top, int width, int height) override;
    void SetButtonTextColor(int n, std::int32_t color) override;
    void RepaintButton(int n) override;
    void DockBannerAbovePage() override {}  // the form keeps the banner above the page
    void SetBannerVisible(bool visible) override;
    void SetBannerColor(std::int32_t color) override;
    void SetBannerHint(const std::string& hint) override;
    void LoadBannerPicture(const std::string& path) override;

    // The button that offers the command: shown, on a shown toolbar, carrying the code; 0 when
    // none does. Keyboard shortcuts go through it, so a key never runs a hidden command.
    int OfferingButton(std::int32_t code) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool ButtonKey(int n, const QKeyEvent& key);
    void UpdateButtonName(int n);
    void UpdateBannerName();

    ReaderWindow& window_;
    std::function<void()> onBannerClick_;
    std::array<std::int32_t, 12> tags_{};
};

}  // namespace folivra

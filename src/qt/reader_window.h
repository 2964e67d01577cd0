#pragma once

#include <QWidget>
#include <array>

#include "platform.h"
#include "toolbar_format.h"

class QBoxLayout;
class QFrame;
class QLabel;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class QWebEngineProfile;
class QWebEngineView;

namespace folivra {

class ReaderPage;

// The client area of the reader window with its components as designed: client filling it,
// PanelToolbar with Boton1 to Boton12 and the hidden pBanner with iBanner at the top, and the
// web view Browser below. Every component carries its name as objectName.
class ReaderWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 688;
    static constexpr int kDesignHeight = 446;

    // The view's page lives in profile, which must outlive this form.
    ReaderWindow(QWebEngineProfile& profile, QWidget* parent = nullptr);

    QWebEngineView& Browser() const { return *browser_; }
    ReaderPage& Page() const;
    QFrame& PanelToolbar() const { return *panelToolbar_; }
    QToolButton& Button(int n) const { return *buttons_.at(static_cast<std::size_t>(n - 1)); }
    QFrame& Banner() const { return *banner_; }
    QLabel& BannerPicture() const { return *bannerPicture_; }

    QSize sizeHint() const override { return {kDesignWidth, kDesignHeight}; }

    // Docks the toolbar to an edge of the client area, and gives it the thickness of its size
    // across that edge; along the edge it stretches over the window.
    void DockToolbar(ToolbarDock dock);
    void SetToolbarSize(int width, int height);
    ToolbarDock ToolbarEdge() const { return dock_; }
    // A bar of the reader's own (the find bar) between the page and the window's bottom edge.
    void AddBelowPage(QWidget& bar);
    // A pane of the reader's own (the contents) at the left of the page and the bars below it,
    // sharing the width with them; it may move itself to the right.
    void AddBesidePage(QWidget& pane);

  private:
    void ApplyToolbarSize();

    void BuildToolbar(QWidget& client);
    void BuildBanner(QWidget& client);

    QFrame* panelToolbar_ = nullptr;
    std::array<QToolButton*, kButtonCount> buttons_{};
    QFrame* banner_ = nullptr;
    QLabel* bannerPicture_ = nullptr;
    QWebEngineView* browser_ = nullptr;
    QBoxLayout* dockLayout_ = nullptr;
    QVBoxLayout* pageColumn_ = nullptr;
    QSplitter* besidePage_ = nullptr;
    ToolbarDock dock_ = ToolbarDock::Top;
    QSize toolbarSize_;
};

}  // namespace folivra

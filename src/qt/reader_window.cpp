/*
 * Builds the reader's client area: a raised toolbar of buttons at fixed places, a hidden banner,
 * and a splitter holding the page column. The constructor nests them: an outer layout fills the
 * form with client, dockLayout_ stacks the toolbar and the splitter, and the splitter's page area
 * holds pageColumn_ with the banner, the renderer recovery bar and the view. AddBelowPage and
 * AddBesidePage extend that column and splitter afterwards. DockToolbar and SetToolbarSize both
 * end in ApplyToolbarSize, which fixes only the toolbar's thickness across its dock edge.
 */
#include "reader_window.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>

#include "reader_page.h"
#include "renderer_recovery.h"

namespace folivra {
namespace {

const QColor kBtnFace(240, 240, 240);      // the system's button face colour
const QColor kToolbarColour(0, 128, 192);  // 12615680 as a colour reference
// The height of both raised panels, and the toolbar's starting thickness in toolbarSize_.
constexpr int kPanelHeight = 70;
// Buttons sit edge to edge: button n's left edge is kButtonMargin + kButtonSize * (n - 1), so the
// third starts at 5 + 120 = 125. At 5 from the top and 60 tall, each leaves 5 pixels below it in
// the 70-pixel panel.
constexpr int kButtonSize = 60;
constexpr int kButtonMargin = 5;

QFont DesignFont(const char* family) {
    QFont font{QString::fromLatin1(family)};
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void Fill(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // Without this the palette's Window colour is not painted behind a child widget.
    widget.setAutoFillBackground(true);
}

QFrame* RaisedPanel(const char* name, QWidget& parent) {
    auto* panel = new QFrame(&parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setFixedHeight(kPanelHeight);
    return panel;
}

}  // namespace

ReaderWindow::ReaderWindow(QWebEngineProfile& profile, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form_Main"));
    setFont(DesignFont("MS Sans Serif"));
    Fill(*this, kBtnFace);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pBrowser"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(client);

    // The toolbar docks to one edge; the banner always sits directly above the page.
    dockLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, client);
    dockLayout_->setContentsMargins(0, 0, 0, 0);
    dockLayout_->setSpacing(0);
    BuildToolbar(*client);
    BuildBanner(*client);
    // The contents pane, when the reader shows it, shares the width with the page.
    besidePage_ = new QSplitter(Qt::Horizontal, client);
    besidePage_->setObjectName(QStringLiteral("BesidePage"));
    besidePage_->setChildrenCollapsible(false);
    auto* pageArea = new QWidget(besidePage_);
    browser_ = new QWebEngineView(pageArea);
    browser_->setObjectName(QStringLiteral("Browser"));
    browser_->setPage(new ReaderPage(&profile, browser_));
    pageColumn_ = new QVBoxLayout(pageArea);
    pageColumn_->setContentsMargins(0, 0, 0, 0);
    pageColumn_->setSpacing(0);
    // BuildBanner made the banner a child of client; adding it here moves it into pageArea,
    // directly above the recovery bar and the view.
    pageColumn_->addWidget(banner_);
    pageColumn_->addWidget(new RendererRecovery(*browser_->page(), pageArea));
    // Stretch 1 gives the view all spare height; bars added later by AddBelowPage keep their own
    // height.
    pageColumn_->addWidget(browser_, 1);
    besidePage_->addWidget(pageArea);
    besidePage_->setStretchFactor(0, 1);
    // The toolbar comes first in the layout, so each direction of dockLayout_ puts it on a
    // different edge: TopToBottom above the splitter, BottomToTop below it.
    dockLayout_->addWidget(panelToolbar_);
    dockLayout_->addWidget(besidePage_, 1);
    // Docked left or right before SetToolbarSize is called, the toolbar would be this design width
    // across, within the screen's width.
    toolbarSize_ = {kDesignWidth, kPanelHeight};
    resize(kDesignWidth, kDesignHeight);
}

void ReaderWindow::AddBelowPage(QWidget& bar) {
    // The bar joins the view's parent before the layout takes it, and comes after every earlier
    // widget in the column, so it lands below the view and any earlier bar.
    bar.setParent(browser_->parentWidget());
    pageColumn_->addWidget(&bar);
}

void ReaderWindow::AddBesidePage(QWidget& pane) {
    // Inserting at 0 moves pageArea to index 1, so the stretch factors are set again: the pane
    // keeps its width and the page takes what the splitter gains.
    besidePage_->insertWidget(0, &pane);
    besidePage_->setStretchFactor(0, 0);
    besidePage_->setStretchFactor(1, 1);
}

void ReaderWindow::DockToolbar(ToolbarDock dock) {
    // Indexed by the dock's numeric value, so this order must follow ToolbarDock's enumerators.
    static constexpr QBoxLayout::Direction kDirection[] = {
        QBoxLayout::TopToBottom, QBoxLayout::BottomToTop, QBoxLayout::LeftToRight,
        QBoxLayout::RightToLeft};
    dock_ = dock;
    dockLayout_->setDirection(kDirection[static_cast<int>(dock)]);
    ApplyToolbarSize();
}

void ReaderWindow::SetToolbarSize(int width, int height) {
    // Negative sizes become zero.
    toolbarSize_ = {std::max(width, 0), std::max(height, 0)};
    ApplyToolbarSize();
}

// A toolbar thicker than the screen is cut by the window, as on Windows: its thickness stops at
// the screen's size, so the window never grows to fit it.
void ReaderWindow::ApplyToolbarSize() {
    const QSize screen = this->screen()->availableGeometry().size();
    // setFixedHeight and setFixedWidth each pin a minimum and a maximum; without this reset, a
    // toolbar moved from the top to the left would keep its old fixed height as well.
    panelToolbar_->setMinimumSize(0, 0);
    panelToolbar_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (dock_ == ToolbarDock::Top || dock_ == ToolbarDock::Bottom) {
        // For example, a toolbar 2000 high on a screen with 1040 available is fixed at 1040.
        panelToolbar_->setFixedHeight(std::min(toolbarSize_.height(), screen.height()));
    } else {
        panelToolbar_->setFixedWidth(std::min(toolbarSize_.width(), screen.width()));
    }
}

ReaderPage& ReaderWindow::Page() const {
    // Holds because the constructor gives the view a ReaderPage; a page set on the view elsewhere
    // would make this cast wrong.
    return *static_cast<ReaderPage*>(browser_->page());
}

void ReaderWindow::BuildToolbar(QWidget& client) {
    panelToolbar_ = RaisedPanel("PanelToolbar", client);
    panelToolbar_->setFont(DesignFont("Tahoma"));
    Fill(*panelToolbar_, kToolbarColour);
    for (int n = 1; n <= kButtonCount; ++n) {
        auto* button = new QToolButton(panelToolbar_);
        const QString name = QStringLiteral("Boton%1").arg(n);
        button->setObjectName(name);
        button->setText(name);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setGeometry(kButtonMargin + kButtonSize * (n - 1), kButtonMargin, kButtonSize,
                            kButtonSize);
        // Button n is kept at n - 1, the index Button(n) reads.
        buttons_[static_cast<std::size_t>(n - 1)] = button;
    }
    QPalette grey = buttons_[0]->palette();
    grey.setColor(QPalette::ButtonText, Qt::gray);
    buttons_[0]->setPalette(grey);
}

void ReaderWindow::BuildBanner(QWidget& client) {
    banner_ = RaisedPanel("pBanner", client);
    // Hidden, the banner takes no height in the page column until it is shown.
    banner_->hide();
    bannerPicture_ = new QLabel(banner_);
    bannerPicture_->setObjectName(QStringLiteral("iBanner"));
    bannerPicture_->setAlignment(Qt::AlignCenter);
    bannerPicture_->setCursor(Qt::PointingHandCursor);
    auto* fill = new QVBoxLayout(banner_);
    // A margin of 1 keeps the picture inside the panel's 1-pixel raised frame.
    fill->setContentsMargins(1, 1, 1, 1);
    fill->addWidget(bannerPicture_);
}

}  // namespace folivra

/*
 * Lays out the reader form as one column: the toolbar panel, a hidden banner panel, and the web
 * view, which takes all remaining height. The column sits in pBrowser, which fills the form with
 * no margins. The view's page is a ReaderPage on the given profile, and Page() casts back to it.
 * The toolbar buttons are placed by absolute geometry inside a fixed-height panel, not by a
 * layout.
 */
#include "form_main.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "navigation_events.h"

namespace folivra {
namespace {

const QColor kBtnFace(240, 240, 240);      // the system's button face colour
const QColor kToolbarColour(0, 128, 192);  // 12615680 as a colour reference
// 70 holds a 60-pixel button with a 5-pixel margin above and below.
constexpr int kPanelHeight = 70;
constexpr int kButtonSize = 60;
constexpr int kButtonMargin = 5;

QFont DesignFont(const char* family) {
    QFont font{QString::fromLatin1(family)};
    font.setStyleHint(QFont::SansSerif);
    // A pixel size keeps the text the same size whatever the screen's DPI. The style hint lets Qt
    // substitute a sans-serif face when the family is absent.
    font.setPixelSize(11);
    return font;
}

void Fill(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // Without auto-fill, a plain widget does not paint its palette's Window colour.
    widget.setAutoFillBackground(true);
}

QFrame* RaisedPanel(const char* name, QWidget& parent) {
    auto* panel = new QFrame(&parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    // The fixed height leaves all vertical stretch to the browser.
    panel->setFixedHeight(kPanelHeight);
    return panel;
}

}  // namespace

FormMain::FormMain(QWebEngineProfile& profile, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form_Main"));
    setFont(DesignFont("MS Sans Serif"));
    Fill(*this, kBtnFace);

    auto* pBrowser = new QWidget(this);
    pBrowser->setObjectName(QStringLiteral("pBrowser"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pBrowser);

    auto* column = new QVBoxLayout(pBrowser);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildToolbar(*pBrowser);
    BuildBanner(*pBrowser);
    browser_ = new QWebEngineView(pBrowser);
    browser_->setObjectName(QStringLiteral("Browser"));
    // The page's parent is the view, so it goes with the view. Page() relies on the view still
    // holding this ReaderPage.
    browser_->setPage(new ReaderPage(&profile, browser_));
    column->addWidget(panelToolbar_);
    column->addWidget(banner_);
    column->addWidget(browser_, 1);
    // The form starts at the design size named in the header.
    resize(kDesignWidth, kDesignHeight);
}

ReaderPage& FormMain::Page() const {
    return *static_cast<ReaderPage*>(browser_->page());
}

void FormMain::BuildToolbar(QWidget& pBrowser) {
    panelToolbar_ = RaisedPanel("PanelToolbar", pBrowser);
    panelToolbar_->setFont(DesignFont("Tahoma"));
    Fill(*panelToolbar_, kToolbarColour);
    for (int n = 1; n <= kButtonCount; ++n) {
        auto* button = new QToolButton(panelToolbar_);
        const QString name = QStringLiteral("Boton%1").arg(n);
        button->setObjectName(name);
        button->setText(name);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Buttons touch with no gap: n = 1 sits at x 5, n = 3 at 5 + 60 × 2 = 125, each at y 5 and
        // 60 × 60.
        button->setGeometry(kButtonMargin + kButtonSize * (n - 1), kButtonMargin, kButtonSize,
                            kButtonSize);
        buttons_[static_cast<std::size_t>(n - 1)] = button;
    }
    // Only the first button's caption is grey.
    QPalette grey = buttons_[0]->palette();
    grey.setColor(QPalette::ButtonText, Qt::gray);
    buttons_[0]->setPalette(grey);
}

void FormMain::BuildBanner(QWidget& pBrowser) {
    banner_ = RaisedPanel("pBanner", pBrowser);
    // While the banner is hidden the column closes the gap, so the browser follows the toolbar
    // directly.
    banner_->hide();
    bannerPicture_ = new QLabel(banner_);
    bannerPicture_->setObjectName(QStringLiteral("iBanner"));
    bannerPicture_->setAlignment(Qt::AlignCenter);
    bannerPicture_->setCursor(Qt::PointingHandCursor);
    auto* fill = new QVBoxLayout(banner_);
    // The 1-pixel margins keep the picture inside the panel's 1-pixel raised frame.
    fill->setContentsMargins(1, 1, 1, 1);
    fill->addWidget(bannerPicture_);
}

}  // namespace folivra

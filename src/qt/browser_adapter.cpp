#include "browser_adapter.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "navigation_events.h"
#include "page_printer.h"
#include "protection_filters.h"
#include "qt_text.h"
#include "request_policy.h"
#include "url_mapping.h"
#include "zoom_levels.h"

namespace folivra {

BrowserAdapter::BrowserAdapter(QWebEngineView& view, const ContentSchemeState& content,
                               std::function<void()> findRequested)
    : view_(view),
      content_(content),
      findRequested_(std::move(findRequested)),
      printer_(new PagePrinter(*view.page(), view)) {
    // A document is there once the first load has ended, whatever its outcome.
    connect(&view_, &QWebEngineView::loadFinished, this, [this] { hasDocument_ = true; });
}

void BrowserAdapter::Navigate(const std::string& url) {
    view_.load(EngineUrlFromText(url));
}

std::string BrowserAdapter::LocationURL() const {
    return hasDocument_ ? NavigationEvents::CoreUrl(view_.url(), content_) : std::string();
}

std::int32_t BrowserAdapter::TextZoomLevel() {
    return hasDocument_ ? LevelForZoomFactor(view_.zoomFactor()) : 0;
}

bool BrowserAdapter::GoBack() {
    if (!view_.history()->canGoBack()) return false;
    view_.back();
    return true;
}

bool BrowserAdapter::GoForward() {
    if (!view_.history()->canGoForward()) return false;
    view_.forward();
    return true;
}

void BrowserAdapter::Stop() {
    view_.stop();
}

void BrowserAdapter::Print(bool withDialog) {
    printer_->Print(withDialog, FromAnsi(printFooter_));
}

BrowserZoomRange BrowserAdapter::ZoomRange() {
    return {kLowestTextZoom, kHighestTextZoom};
}

void BrowserAdapter::SetZoom(std::int32_t level) {
    view_.setZoomFactor(ZoomFactorForLevel(level));
}

void BrowserAdapter::ShowFind() {
    if (findRequested_) findRequested_();
}

void BrowserAdapter::SetNetworkAllowed(bool allowed) {
    if (RequestPolicy* policy = RequestPolicyOf(*view_.page()->profile())) {
        policy->SetNetworkAllowed(allowed);
    }
}

void BrowserAdapter::SetSelectionDisabled(bool disabled) {
    SetSelectionBlocked(*view_.page(), disabled);
}

}  // namespace folivra

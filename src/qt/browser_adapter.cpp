#include "browser_adapter.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>

#include "navigation_events.h"
#include "page_list.h"
#include "page_printer.h"
#include "protection_filters.h"
#include "qt_text.h"
#include "request_policy.h"
#include "url_mapping.h"
#include "zoom_levels.h"

namespace folivra {
namespace {

// Scrolls to a part of the page's height and holds that place while the page grows or shrinks
// (pictures that arrive late, fonts), until the reader scrolls, clicks or presses a key; it lets go
// by itself after a while, so that a page that keeps changing is never pinned. In a world of its
// own, which the page's scripts cannot reach.
const char* const kRestorePlaceScript = R"JS(
((part) => {
  const root = document.scrollingElement || document.documentElement;
  const kinds = ['wheel', 'keydown', 'mousedown', 'touchstart'];
  let observer = null;
  const place = () => window.scrollTo(0, part * root.scrollHeight);
  const release = () => {
    if (observer) observer.disconnect();
    observer = null;
    for (const kind of kinds) window.removeEventListener(kind, release, true);
  };
  for (const kind of kinds) window.addEventListener(kind, release, true);
  observer = new ResizeObserver(() => { if (observer) place(); });
  observer.observe(document.documentElement);
  place();
  setTimeout(release, 20000);
})(%1);
)JS";

}  // namespace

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

void BrowserAdapter::Reload() {
    view_.reload();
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

std::optional<std::int32_t> BrowserAdapter::PlaceOnPage() {
    if (!hasDocument_) return std::nullopt;
    const QWebEnginePage& page = *view_.page();
    const qreal height = page.contentsSize().height();
    if (!(height > 0)) return std::nullopt;
    const double part = std::clamp(page.scrollPosition().y() / height, 0.0, 1.0);
    return static_cast<std::int32_t>(std::lround(part * kWholePage));
}

void BrowserAdapter::RestorePlaceOnPage(std::int32_t place) {
    const double part = std::clamp(static_cast<double>(place) / kWholePage, 0.0, 1.0);
    view_.page()->runJavaScript(QString::fromLatin1(kRestorePlaceScript).arg(part, 0, 'f', 6),
                                QWebEngineScript::ApplicationWorld);
}

}  // namespace folivra

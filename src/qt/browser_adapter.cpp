#include "browser_adapter.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include "navigation_events.h"
#include "protection.h"
#include "url_mapping.h"
#include "zoom_levels.h"

namespace folivra {

BrowserAdapter::BrowserAdapter(QWebEngineView& view) : view_(view) {
    // A document is there once the first load has ended, whatever its outcome.
    connect(&view_, &QWebEngineView::loadFinished, this, [this] { hasDocument_ = true; });
}

void BrowserAdapter::Navigate(const std::string& url) {
    view_.load(EngineUrlFromText(url));
}

std::string BrowserAdapter::LocationURL() const {
    return hasDocument_ ? NavigationEvents::CoreUrl(view_.url()) : std::string();
}

std::int32_t BrowserAdapter::TextZoomLevel() {
    return hasDocument_ ? LevelForZoomFactor(view_.zoomFactor()) : 0;
}

void BrowserAdapter::SetSelectionDisabled(bool disabled) {
    SetSelectionBlocked(*view_.page(), disabled);
}

}  // namespace folivra

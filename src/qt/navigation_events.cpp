#include "navigation_events.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>

#include "content_scheme.h"
#include "link_rules.h"
#include "qt_text.h"
#include "reader_messages.h"
#include "url_mapping.h"

namespace folivra {
namespace {

// The engine reports a load by the URL it ended on; a fragment plays no part in that.
bool SameDocument(const QUrl& a, const QUrl& b) {
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

}  // namespace

NavigationEvents::NavigationEvents(ReaderPage& page, IBrowserEvents& events,
                                   const ContentSchemeState& content, CommitHook onCommit)
    : page_(page),
      events_(events),
      content_(content),
      onCommit_(std::move(onCommit)),
      clicks_(new ReaderClicks(page)) {
    page_.SetNavigationFilter([this](const QUrl& url, QWebEnginePage::NavigationType type,
                                     bool isMainFrame) { return Request(url, type, isMainFrame); });
    connect(&page_, &QWebEnginePage::urlChanged, this, &NavigationEvents::UrlChanged);
    connect(&page_, &QWebEnginePage::loadingChanged, this, &NavigationEvents::LoadingChanged);
    connect(&page_, &QWebEnginePage::newWindowRequested, this, &NavigationEvents::NewWindow);
}

std::string NavigationEvents::CoreUrl(const QUrl& url, const ContentSchemeState& content) {
    return ToAnsi(CoreUrlText(url, FromAnsi(content.TempFolder)));
}

bool NavigationEvents::Request(const QUrl& url, QWebEnginePage::NavigationType type,
                               bool isMainFrame) {
    if (IsContentUrlWithHost(url)) return false;
    const std::string target = CoreUrl(url, content_);
    if (isMainFrame && OpensOnDesktop(target) && type != QWebEnginePage::NavigationTypeTyped) {
        // Only the reader's own click leaves for the desktop, once; the reader's own navigation
        // (a toolbar button's link) is one too.
        if (!clicks_->Take()) {
            RefuseUnclicked(url);
            return false;
        }
    } else if (type == QWebEnginePage::NavigationTypeRedirect) {
        // A redirect within the publication is the same navigation. One elsewhere at the top
        // level (a page's refresh to the web) is refused, and the page stays on screen.
        if (!isMainFrame) return true;
        if (KindOfAddress(target) != AddressKind::Publication) return false;
        if (!expected_.isEmpty()) expected_ = url;
        return true;
    }
    if (isMainFrame) clicks_->Take();  // a click leads to one navigation at most
    // A reload asks nothing, as the browser control raises no before-navigate for it; the rule
    // would cancel it anyway, the page on screen being named like its target.
    bool cancel = false;
    if (type != QWebEnginePage::NavigationTypeReload) {
        events_.BeforeNavigate(isMainFrame ? NavigationLevel::TopLevel : NavigationLevel::Frame,
                               target, cancel);
    }
    if (cancel) return false;
    if (isMainFrame) {
        expected_ = url;
        committed_ = false;
    }
    return true;
}

// Said where a page's author looks: a form or a script that seems to do nothing.
void NavigationEvents::RefuseUnclicked(const QUrl& url) {
    qWarning("%s %s", reader_messages::kNotClicked, qPrintable(url.toDisplayString()));
}

// The reader has one window: a link meant for a new one (target="_blank", window.open) never
// opens one. One that the reader clicked is a top-level navigation all the same, so a link to
// the web or to mail goes to the desktop as any such link does; nothing else happens.
void NavigationEvents::NewWindow(QWebEngineNewWindowRequest& request) {
    const std::string target = CoreUrl(request.requestedUrl(), content_);
    if (!request.isUserInitiated() || !clicks_->Take()) {
        if (OpensOnDesktop(target)) RefuseUnclicked(request.requestedUrl());
        return;
    }
    bool cancel = false;
    events_.BeforeNavigate(NavigationLevel::TopLevel, target, cancel);
}

void NavigationEvents::UrlChanged(const QUrl& url) {
    if (expected_.isEmpty() || committed_ || !SameDocument(url, expected_)) return;
    Commit(url);
}

void NavigationEvents::Commit(const QUrl& url) {
    committed_ = true;
    if (onCommit_) onCommit_();
    events_.NavigateComplete(NavigationLevel::TopLevel, CoreUrl(url, content_));
}

void NavigationEvents::LoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
    if (expected_.isEmpty() || !SameDocument(info.url(), expected_)) return;
    const QUrl url = info.url();
    expected_.clear();
    if (!committed_) Commit(url);
    committed_ = false;
    events_.DocumentComplete(NavigationLevel::TopLevel, CoreUrl(page_.url(), content_));
}

}  // namespace folivra

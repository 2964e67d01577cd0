#pragma once

#include <QObject>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>
#include <string>

#include "content_scheme.h"
#include "platform.h"
#include "reader_clicks.h"
#include "reader_page.h"

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace folivra {

// Maps what the engine emits onto the reader's three navigation events:
// - before-navigate: every navigation request of the top level or a frame (a redirect answered
//   by the content scheme is the same navigation and asks nothing); the reader may cancel it;
// - navigate-complete: the top-level document of an accepted navigation has been committed (its
//   URL changed), or, when a load of the same URL changed none, just before its end;
// - document-complete: the end of the load of that accepted top-level navigation, whether it
//   succeeded, failed or was stopped.
// A cancelled navigation produces neither; a reload raises no before-navigate (a refresh raises
// none on Windows either); an in-page fragment link and a script's history change produce none of
// the three. A content URL with a host is refused before the reader is asked, and so is a
// top-level navigation to the desktop's programs (a link to the web or to mail) that the reader
// did not click (reader_clicks.h), or a redirect at the top level out of the publication. Frames
// produce before-navigate only: the engine does not tell the page's owner when a frame's document
// commits or ends. See docs/platform.md.
class NavigationEvents : public QObject {
    Q_OBJECT
  public:
    // Called before each navigate-complete, so the browser counts as holding a document.
    using CommitHook = std::function<void()>;

    NavigationEvents(ReaderPage& page, IBrowserEvents& events, const ContentSchemeState& content,
                     CommitHook onCommit = {});

    // The text of a URL as the reader's core sees it (8-bit).
    static std::string CoreUrl(const QUrl& url, const ContentSchemeState& content);

  private:
    bool Request(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void NewWindow(QWebEngineNewWindowRequest& request);
    void UrlChanged(const QUrl& url);
    void LoadingChanged(const QWebEngineLoadingInfo& info);
    void Commit(const QUrl& url);
    void RefuseUnclicked(const QUrl& url);

    ReaderPage& page_;
    IBrowserEvents& events_;
    const ContentSchemeState& content_;
    CommitHook onCommit_;
    QUrl expected_;  // the accepted top-level navigation whose load has not ended
    bool committed_ = false;
    ReaderClicks* clicks_;  // the page owns it
};

}  // namespace folivra

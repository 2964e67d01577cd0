#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <atomic>

class QWebEngineProfile;

namespace folivra {

// Every request of the reader's profile passes here, whatever asks for it: the top-level
// document, a frame, a picture, script, style sheet, font or media element, XMLHttpRequest,
// fetch, a WebSocket, an EventSource, a beacon or a link's ping, a worker. Publication pages are
// offline: only the content scheme and what a page makes itself (data:, blob:, about:blank)
// pass, and with the author's ALLOWNETWORK also http, https, ws and wss below the top level.
// file:, qrc: (the reader's own resources) and every other scheme are refused always, as is a
// content URL with a host ("//host/x" resolved against a publication page), which names no file
// of the publication. The rule itself is the core's (link_rules.h). See docs/platform.md.
class RequestPolicy : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // Off until the publication's settings say otherwise.
    void SetNetworkAllowed(bool allowed) { networkAllowed_ = allowed; }

  signals:
    // A request was refused (tests wait on it).
    void Refused(const QUrl& url, int resourceType);

  private:
    std::atomic<bool> networkAllowed_{false};
};

// Installs the policy on the profile, which owns it.
RequestPolicy& InstallRequestPolicy(QWebEngineProfile& profile);
// The policy installed on the profile, or nothing.
RequestPolicy* RequestPolicyOf(QWebEngineProfile& profile);

}  // namespace folivra

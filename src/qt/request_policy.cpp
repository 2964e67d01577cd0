#include "request_policy.h"

#include <QWebEngineProfile>

#include "link_rules.h"
#include "url_mapping.h"

namespace folivra {

// The engine asks on the user-interface thread; the flag is atomic all the same, so the policy
// holds whichever thread an engine version asks on.
void RequestPolicy::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const bool topLevel = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const bool allowed = IsContentUrl(url)
                             ? !IsContentUrlWithHost(url)
                             : PageMayRequest(url.toString(QUrl::FullyEncoded).toStdString(),
                                              topLevel, networkAllowed_);
    if (allowed) return;
    info.block(true);
    emit Refused(url, info.resourceType());
}

RequestPolicy& InstallRequestPolicy(QWebEngineProfile& profile) {
    auto* policy = new RequestPolicy(&profile);
    profile.setUrlRequestInterceptor(policy);
    return *policy;
}

RequestPolicy* RequestPolicyOf(QWebEngineProfile& profile) {
    return profile.findChild<RequestPolicy*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace folivra

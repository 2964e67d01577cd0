#pragma once

class QWebEngineProfile;

namespace folivra {

// The reader window's own profile: nothing of the publication reaches the disk (off the record,
// no cache), the reader's user agent, no plug-ins, the request policy (request_policy.h) and the
// Flash player with its bridge in every publication page.
void SetUpReaderProfile(QWebEngineProfile& profile);

}  // namespace folivra

#pragma once

#include <string>

class QWebEngineProfile;

namespace folivra {

// The reader window's own profile: nothing of the publication reaches the disk (off the record,
// no cache), the reader's user agent, no plug-ins, the request policy (request_policy.h) and the
// Flash player of the publication (or the sentence in place of each movie) with the fetch()
// bridge in every publication page. Throws PackedFileDamaged when the player is damaged.
void SetUpReaderProfile(QWebEngineProfile& profile, const std::string& publication);

}  // namespace folivra

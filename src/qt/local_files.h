#pragma once

class QWebEngineProfile;

namespace folivra {

// Publication pages see only the publication: no request of a page (a frame, a script, a
// picture, XMLHttpRequest, fetch, a navigation) reaches a file: URL. Everything of the content
// scheme and of the web keeps working. See docs/platform.md.
void KeepPagesFromLocalFiles(QWebEngineProfile& profile);

}  // namespace folivra

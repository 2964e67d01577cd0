#include "reader_page.h"

namespace folivra {

bool ReaderPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return filter_ ? filter_(url, type, isMainFrame) : true;
}

}  // namespace folivra

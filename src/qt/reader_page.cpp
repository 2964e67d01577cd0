/*
 * Puts every navigation request to the filter given by SetNavigationFilter, accepting all when
 * none is set. It sends a page's JavaScript boxes to PageDialogs.
 */
#include "reader_page.h"

namespace folivra {

bool ReaderPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return filter_ ? filter_(url, type, isMainFrame) : true;
}

void ReaderPage::javaScriptAlert(const QUrl& /*securityOrigin*/, const QString& text) {
    dialogs_->Ask(PageDialogs::Kind::Alert, text);
}

bool ReaderPage::javaScriptConfirm(const QUrl& /*securityOrigin*/, const QString& text) {
    // A confirm is true only for an accepted box.
    return dialogs_->Ask(PageDialogs::Kind::Confirm, text).has_value();
}

bool ReaderPage::javaScriptPrompt(const QUrl& /*securityOrigin*/, const QString& text,
                                  const QString& value, QString* result) {
    const std::optional<QString> answer = dialogs_->Ask(PageDialogs::Kind::Prompt, text, value);
    // The prompt's answer is written only when there is one; false tells the engine the prompt was
    // cancelled.
    if (answer && result != nullptr) *result = *answer;
    return answer.has_value();
}

}  // namespace folivra

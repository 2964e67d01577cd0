#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <functional>

#include "page_dialogs.h"

namespace folivra {

// The reader's page: every navigation request, of the top level and of each frame, is put to a
// filter that may refuse it. A refused request never starts: nothing is fetched or shown. The
// page's own boxes never hold the window (page_dialogs.h).
class ReaderPage : public QWebEnginePage {
    Q_OBJECT
  public:
    using NavigationFilter =
        std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    explicit ReaderPage(QWebEngineProfile* profile, QObject* parent = nullptr)
        : QWebEnginePage(profile, parent), dialogs_(new PageDialogs(*this)) {}
    void SetNavigationFilter(NavigationFilter filter) { filter_ = std::move(filter); }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& text) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& text) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& text, const QString& value,
                          QString* result) override;

  private:
    NavigationFilter filter_;
    PageDialogs* dialogs_;  // owned by the page
};

}  // namespace folivra

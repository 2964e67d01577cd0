#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <functional>

namespace folivra {

// The reader's page: every navigation request, of the top level and of each frame, is put to a
// filter that may refuse it. A refused request never starts: nothing is fetched or shown.
class ReaderPage : public QWebEnginePage {
    Q_OBJECT
  public:
    using NavigationFilter =
        std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    using QWebEnginePage::QWebEnginePage;
    void SetNavigationFilter(NavigationFilter filter) { filter_ = std::move(filter); }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  private:
    NavigationFilter filter_;
};

}  // namespace folivra

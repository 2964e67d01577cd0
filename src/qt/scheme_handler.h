#pragma once

#include <QWebEngineUrlSchemeHandler>
#include <functional>

#include "content_scheme.h"

namespace folivra {

// Answers every request of the content scheme with one content protocol handler: Start, then
// Read until the whole entry is out, then one reply. The reply device belongs to the request.
class ContentSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    explicit ContentSchemeHandler(ContentSchemeState& content, QObject* parent = nullptr)
        : QWebEngineUrlSchemeHandler(parent), content_(content) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override;
    // Called when a file of the publication's Flash player turns out damaged (the request fails).
    void SetOnDamagedPlayer(std::function<void()> damaged) { damagedPlayer_ = std::move(damaged); }

  private:
    ContentSchemeState& content_;
    std::function<void()> damagedPlayer_;
};

// Registers the scheme with the web engine; must run before the application object exists.
void RegisterEngineScheme();

}  // namespace folivra

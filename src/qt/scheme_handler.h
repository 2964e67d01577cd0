#pragma once

#include <QWebEngineUrlSchemeHandler>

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

  private:
    ContentSchemeState& content_;
};

// Registers the scheme with the web engine; must run before the application object exists.
void RegisterEngineScheme();

}  // namespace folivra

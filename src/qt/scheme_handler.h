#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace folivra {

// Answers every request of the content scheme with one content protocol handler: Start, then
// Read until the whole entry is out, then one reply. The reply device belongs to the request.
class ContentSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

// Registers the scheme with the web engine; must run before the application object exists.
void RegisterEngineScheme();

}  // namespace folivra

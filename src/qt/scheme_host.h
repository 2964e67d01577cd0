#pragma once

#include "content_scheme.h"

class QWebEngineProfile;
class QWebEngineUrlSchemeHandler;

namespace folivra {

// Installs the content scheme's handler on the reader window's own web engine profile.
class ProfileSchemeHost : public ISchemeHost {
  public:
    ProfileSchemeHost(QWebEngineProfile& profile, QWebEngineUrlSchemeHandler& handler)
        : profile_(profile), handler_(handler) {}

    void InstallContentScheme(const std::string& scheme) override;
    void RemoveContentScheme(const std::string& scheme) override;

  private:
    QWebEngineProfile& profile_;
    QWebEngineUrlSchemeHandler& handler_;
};

}  // namespace folivra

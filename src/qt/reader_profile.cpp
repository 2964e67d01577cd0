#include "reader_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "flash_player.h"
#include "qt_text.h"
#include "reader_controller.h"
#include "request_policy.h"

namespace folivra {

void SetUpReaderProfile(QWebEngineProfile& profile, const std::string& publication) {
    profile.setHttpCacheType(QWebEngineProfile::NoCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile.setHttpUserAgent(QString::fromStdString(ReaderUserAgent()));
    profile.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The request policy alone decides what a page reaches, for every kind of request alike:
    // the engine would otherwise refuse some kinds to pages of a local scheme by itself (pictures,
    // scripts, XMLHttpRequest, fetch, frames) and let others through (WebSocket), and with the
    // network allowed refuse http where it lets https pass.
    profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    profile.settings()->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, true);
    InstallRequestPolicy(profile);
    InstallFlashPlayer(profile, publication);
}

}  // namespace folivra

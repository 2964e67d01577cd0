/*
 * Installs one URL scheme handler on a web engine profile under a lowercased scheme name, so names
 * match whatever their case, and removes it only when the profile's handler for that name is this
 * host's own.
 */
#include "scheme_host.h"

#include <QWebEngineProfile>

namespace folivra {

void ProfileSchemeHost::InstallContentScheme(const std::string& scheme) {
    const QByteArray name = QByteArray::fromStdString(scheme).toLower();
    // Registering twice replaces nothing: the engine keeps the first handler.
    if (profile_.urlSchemeHandler(name) == nullptr) {
        profile_.installUrlSchemeHandler(name, &handler_);
    }
}

void ProfileSchemeHost::RemoveContentScheme(const std::string& scheme) {
    const QByteArray name = QByteArray::fromStdString(scheme).toLower();
    if (profile_.urlSchemeHandler(name) == &handler_) {
        profile_.removeUrlSchemeHandler(&handler_);
    }
}

}  // namespace folivra

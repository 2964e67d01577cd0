/*
 * Sorts addresses by their scheme and decides from that kind which page requests may go out and
 * which navigations leave for the desktop. The publication's network permission is read from its
 * store before the reader window exists.
 */
#include "link_rules.h"

#include <exception>

#include "settings_document.h"
#include "text_helpers.h"
#include "trailer.h"

namespace folivra {

AddressKind KindOfAddress(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return AddressKind::Other;
    // The scheme is lowered, so "FOLIVRA:a.htm" counts as Publication.
    const std::string scheme = LowerAscii(url.substr(0, colon));
    if (scheme == "folivra") return AddressKind::Publication;
    if (scheme == "http" || scheme == "https") return AddressKind::Web;
    if (scheme == "ws" || scheme == "wss") return AddressKind::WebSocket;
    if (scheme == "mailto") return AddressKind::Mail;
    if (scheme == "data" || scheme == "blob") return AddressKind::Inline;
    if (scheme == "about") {
        // The fragment or query of an empty document changes nothing about it.
        const std::string rest =
            LowerAscii(url.substr(colon + 1, url.find_first_of("?#") - colon - 1));
        if (rest == "blank" || rest == "srcdoc") return AddressKind::Inline;
    }
    return AddressKind::Other;
}

// A top-level navigation never goes to the web or a WebSocket, even when the network is allowed.
bool PageMayRequest(std::string_view url, bool topLevel, bool networkAllowed) {
    switch (KindOfAddress(url)) {
        case AddressKind::Publication:
        case AddressKind::Inline:
            return true;
        case AddressKind::Web:
        case AddressKind::WebSocket:
            return networkAllowed && !topLevel;
        case AddressKind::Mail:
        case AddressKind::Other:
            return false;
    }
    // Reached only for a value outside the enum's named members.
    return false;
}

bool OpensOnDesktop(std::string_view url) {
    const AddressKind kind = KindOfAddress(url);
    return kind == AddressKind::Web || kind == AddressKind::Mail;
}

bool PublicationAllowsNetwork(const std::string& store) {
    // Any exception from reading the trailer or loading the settings gives false, never a throw.
    try {
        TContainerTrailer trailer;
        ReadContainerTrailer(store, trailer);
        SettingsDocument settings;
        settings.Load(store, PublicationIdOf(trailer.SignatureText()));
        return IsTrue(settings.Value("ALLOWNETWORK"));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace folivra

#pragma once

#include <string>
#include <string_view>

// Where an address that a page or the reader names leads, and what the reader does with it.
// Publication pages are offline: their own requests stay inside the publication unless its author
// lets them reach the network; links to the web and to mail open in the desktop's own programs.
// See docs/platform.md, "Network and links".
namespace folivra {

enum class AddressKind {
    Publication,  // the content scheme
    Inline,       // data:, blob:, about:blank and about:srcdoc: made by the page itself
    Web,          // http:, https:
    WebSocket,    // ws:, wss:
    Mail,         // mailto:
    Other,        // everything else: file:, qrc:, chrome:, ftp:, no scheme at all ...
};

// By the scheme before the first ":" (any letter case).
AddressKind KindOfAddress(std::string_view url);

// Whether a page's own request for the address may go out: a picture, script, style sheet,
// frame, XMLHttpRequest, fetch, WebSocket, EventSource or beacon, or the top-level document.
// networkAllowed is the author's ALLOWNETWORK; a top-level document is never from the network.
bool PageMayRequest(std::string_view url, bool topLevel, bool networkAllowed);

// A top-level navigation to the address leaves the publication for the desktop's web browser or
// mail program.
bool OpensOnDesktop(std::string_view url);

// The ALLOWNETWORK of the publication in the store, read before the reader window exists (the
// web engine is started by it); false when the store or its settings cannot be read, which the
// window then reports.
bool PublicationAllowsNetwork(const std::string& store);

}  // namespace folivra

#pragma once

namespace folivra {

// The web engine reaches the network in ways no request of a page passes through, so that the
// request policy (request_policy.h) never sees them: WebRTC's STUN and TURN traffic, WebTransport
// (QUIC), connections made ahead of a link (preconnect) and the host name lookups of all these.
// For a publication that keeps its pages offline the engine is started with all of them cut off:
// its connections go to a proxy that refuses them (a port of this machine that this process holds
// and never listens on), WebRTC sends nothing but through that proxy, WebTransport is not offered,
// no host name is looked up ahead or at all. Programs the reader starts do not get the engine's
// settings (user_environment.h).
class EngineNetwork {
  public:
    // Before the engine starts (before the application object): networkAllowed is the
    // publication's ALLOWNETWORK.
    explicit EngineNetwork(bool networkAllowed);
    ~EngineNetwork();
    EngineNetwork(const EngineNetwork&) = delete;
    EngineNetwork& operator=(const EngineNetwork&) = delete;

  private:
    int refusingPort_ = -1;  // the held socket whose port the proxy names
};

}  // namespace folivra

#include "engine_network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "user_environment.h"

namespace folivra {
namespace {

constexpr const char* kEngineFlags = "QTWEBENGINE_CHROMIUM_FLAGS";

// A port of the loopback interface that this process holds without listening: a connection to
// it is refused at once, and no other program can take it while the reader runs. -1 when none.
int HoldRefusingPort(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

EngineNetwork::EngineNetwork(bool networkAllowed) {
    if (networkAllowed) return;
    int port = 0;
    refusingPort_ = HoldRefusingPort(port);
    // Without a port of its own the proxy names the discard service's, closed on most systems;
    // the other switches hold either way.
    if (refusingPort_ < 0) port = 9;
    // Nothing goes around the proxy, not even to this machine's own services (the engine lets
    // loopback addresses bypass any proxy by itself). The engine splits the variable's value at
    // blanks: the resolver's rule separates its words with tabs, which it reads as blanks too.
    const std::string flags =
        " --proxy-server=http://127.0.0.1:" + std::to_string(port) +
        " --proxy-bypass-list=<-loopback>"
        " --force-webrtc-ip-handling-policy=disable_non_proxied_udp"
        " --disable-blink-features=WebTransport --disable-quic --dns-prefetch-disable"
        " --host-resolver-rules=MAP\t*\t~NOTFOUND";
    KeepUserVariable(kEngineFlags);
    const char* user = std::getenv(kEngineFlags);
    setenv(kEngineFlags, ((user ? std::string(user) : std::string()) + flags).c_str(), 1);
}

EngineNetwork::~EngineNetwork() {
    if (refusingPort_ >= 0) close(refusingPort_);
}

}  // namespace folivra

#pragma once

#include <string>

#include "content_scheme.h"

struct IClassFactory;
struct IInternetSession;

namespace folivra {

// The content scheme on Windows: the handler's class object ("FolivraIE") answers the URL moniker
// library's requests for "Folivra:<store path>" with one TProtocol per request, and the scheme is
// registered as a temporary namespace of the process's internet session.
//
// Made at program start, on the user-interface thread, after COM was initialised there (apartment
// threaded): it makes the class object known to COM within the process; the handlers it makes
// serve the state it is given. RegisterContentScheme and UnregisterContentScheme reach it as that
// state's SchemeHost. Every COM result is ignored: without a class object or a session no content
// URL loads.
class UrlMonikerSchemeHost final : public ISchemeHost {
  public:
    explicit UrlMonikerSchemeHost(ContentSchemeState& state);
    ~UrlMonikerSchemeHost() override;
    UrlMonikerSchemeHost(const UrlMonikerSchemeHost&) = delete;
    UrlMonikerSchemeHost& operator=(const UrlMonikerSchemeHost&) = delete;

    void InstallContentScheme(const std::string& scheme) override;
    void RemoveContentScheme(const std::string& scheme) override;

  private:
    unsigned long registration_ = 0;  // CoRegisterClassObject's cookie; 0 when not registered
    IClassFactory* factory_ = nullptr;
    IInternetSession* session_ = nullptr;
};

// The handler's class object, as CoGetClassObject would give it; the caller releases it.
IClassFactory* NewContentProtocolFactory(ContentSchemeState& state);

}  // namespace folivra

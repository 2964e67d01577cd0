#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "memory_stream.h"

namespace folivra {

// Result codes of the content protocol's operations.
enum HResult : std::uint32_t {
    S_OK = 0,
    S_FALSE = 1,
    E_PENDING = 0x8000000A,
    // Reported when the publication cannot be read while a request is served.
    INET_E_DATA_NOT_AVAILABLE = 0x800C0007,
};

// ReportData flags: first and last notification, data fully available (13 together).
inline constexpr std::uint32_t BSCF_FIRSTDATANOTIFICATION = 0x01;
inline constexpr std::uint32_t BSCF_LASTDATANOTIFICATION = 0x04;
inline constexpr std::uint32_t BSCF_DATAFULLYAVAILABLE = 0x08;

// What a content URL asks for: the text after its first ":", and, when the temporary folder
// occurs in it, only the text after that folder's first occurrence. A page under the prepared
// page's URL ("Folivra:" + TempFolder + name) thereby resolves its references from the root of the
// store.
struct ContentRequest {
    std::string path;
    bool underTempFolder = false;
};
ContentRequest ContentRequestFromPath(std::string path);

// Whether a request may be answered with the prepared page, which it then takes. A page read
// again for its source never is: the page on screen has been served already, so a prepared page
// still held is another one.
enum class PreparedPageUse { Take, Ignore };
// The bytes the content scheme answers a request with. Container errors propagate.
std::string ContentResponse(const ContentRequest& request, PreparedPageUse use);

// Receives what one request reports, in order: ReportData, then ReportResult.
class IProtocolSink {
  public:
    virtual ~IProtocolSink() = default;
    virtual void ReportData(std::uint32_t flags, std::uint32_t progress,
                            std::uint32_t progressMax) = 0;
    virtual void ReportResult(HResult result, std::uint32_t error, std::string_view text) = 0;
};

// The content protocol handler: one object serves one request for "Folivra:<store path>".
class TProtocol {
  public:
    // url is wide text as the engine gives it, e.g. u"Folivra:images/logo.gif". Reports the whole
    // response to the sink before it returns, and always returns S_OK; when the publication
    // cannot be read, the sink gets an empty response and INET_E_DATA_NOT_AVAILABLE with the
    // error's message. Nothing is thrown.
    HResult Start(std::u16string_view url, IProtocolSink& sink);
    // S_FALSE once every byte has been handed out, E_PENDING before that.
    HResult Read(void* buffer, std::uint32_t count, std::uint32_t& bytesRead);

    HResult Continue() { return S_OK; }
    HResult Abort() { return S_OK; }
    HResult Terminate() { return S_OK; }
    HResult Suspend() { return S_OK; }
    HResult Resume() { return S_OK; }
    HResult Seek() { return S_OK; }
    HResult LockRequest() { return S_OK; }
    HResult UnlockRequest() { return S_OK; }

    std::int32_t DataSize() const { return DataSize_; }
    std::int32_t BytesRead() const { return BytesRead_; }
    // The whole response, for adapters that hand it on in one piece.
    const std::string& Data() const { return DataStream_.Bytes(); }

  private:
    MemoryStream DataStream_;
    std::int32_t DataSize_ = 0;
    std::int32_t BytesRead_ = 0;
};

}  // namespace folivra

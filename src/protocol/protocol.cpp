#include "protocol.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include "code_page.h"
#include "content_scheme.h"
#include "extract.h"

namespace folivra {
namespace {

inline constexpr std::uint32_t kFullyAvailable =
    BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE;

// The text after the first ":" of the URL (the whole URL when it has none), in the 8-bit code
// page. Nothing else is removed or decoded: a query, a fragment or a percent escape is part of
// the store path.
std::string RequestPath(std::u16string_view url) {
    const std::size_t colon = url.find(u':');
    if (colon != std::u16string_view::npos) url.remove_prefix(colon + 1);
    return Utf16ToAnsi(url);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

ContentRequest ContentRequestFromPath(std::string path) {
    const std::string& tempFolder = ProtocolModule().TempFolder;
    ContentRequest request;
    const std::size_t at = tempFolder.empty() ? std::string::npos : path.find(tempFolder);
    if (at != std::string::npos) {
        path.erase(0, at + tempFolder.size());
        request.underTempFolder = true;
    }
    request.path = std::move(path);
    return request;
}

// The prepared page goes to the first request for its name only. A movie that the preparation
// wrote is served from its file, and only under the temporary folder; nothing else on disk is
// ever served. Everything else comes from the store (a missing entry is an empty response).
std::string ContentResponse(const ContentRequest& request, PreparedPageUse use) {
    ProtocolModuleState& module = ProtocolModule();
    if (use == PreparedPageUse::Take && module.PreparedPage &&
        request.path == module.PreparedPageName) {
        std::string page = module.PreparedPage->TakeBytes();
        module.PreparedPage.reset();
        return page;
    }
    if (request.underTempFolder && module.PreparedMovies.contains(request.path)) {
        return ReadWholeFile(module.TempFolder + request.path);
    }
    MemoryStream entry;
    ExtractEntry(module.ExePath, request.path, entry);
    return entry.TakeBytes();
}

// When the container reader fails while serving (the publication cannot be opened, a broken
// index, a truncated store), nothing escapes into the engine: the request gets an empty response,
// ReportData(13, 0, 0) and ReportResult(INET_E_DATA_NOT_AVAILABLE, 0, <the error's message>), and
// Start returns S_OK because the failure has been reported through the sink. A missing entry is
// no failure: it stays an empty response with S_OK.
HResult TProtocol::Start(std::u16string_view url, IProtocolSink& sink) {
    DataSize_ = 0;
    BytesRead_ = 0;
    HResult result = S_OK;
    std::string failure;
    std::string response;
    try {
        response = ContentResponse(ContentRequestFromPath(RequestPath(url)), PreparedPageUse::Take);
        if (response.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            throw std::length_error("response larger than 2 GiB");
        }
    } catch (const std::exception& error) {
        response.clear();
        result = INET_E_DATA_NOT_AVAILABLE;
        failure = error.what();
    }
    DataSize_ = static_cast<std::int32_t>(response.size());
    DataStream_ = MemoryStream(std::move(response));
    const auto size = static_cast<std::uint32_t>(DataSize_);
    sink.ReportData(kFullyAvailable, size, size);
    sink.ReportResult(result, 0, failure);
    return S_OK;
}

HResult TProtocol::Read(void* buffer, std::uint32_t count, std::uint32_t& bytesRead) {
    bytesRead = buffer ? static_cast<std::uint32_t>(DataStream_.Read(buffer, count)) : 0;
    BytesRead_ += static_cast<std::int32_t>(bytesRead);
    return BytesRead_ == DataSize_ ? S_FALSE : E_PENDING;
}

}  // namespace folivra

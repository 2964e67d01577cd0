#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content_scheme.h"

namespace folivra {

// What the content protocol's operations report.
enum class ProtocolResult {
    Ok,
    // Read: every byte up to the end has been handed out.
    Finished,
    // Read: bytes remain to be read.
    Pending,
    // Reported when the publication cannot be read while a request is started.
    DataNotAvailable,
    // Read: the publication cannot be read while its bytes are handed out.
    DownloadFailed,
};

// The bytes of one response, handed out from a position that may be moved.
class ResponseStream {
  public:
    virtual ~ResponseStream() = default;
    virtual std::uint64_t Size() const = 0;
    virtual void Seek(std::uint64_t position) = 0;  // at most Size()
    // Up to count bytes from the position; 0 at the end. Throws Error when the bytes cannot be
    // read.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
};

// What a data report says of the response: whether it is the first and the last report, and
// whether every byte is available. A request here reports once, with the whole response.
struct DataNotice {
    bool first = false;
    bool last = false;
    bool fullyAvailable = false;
    bool operator==(const DataNotice&) const = default;
};

// How long the content scheme takes the publication file for unchanged before it looks at its
// path again: a page's requests come in a burst, and looking costs more than reading a small
// entry. Every request that starts this long after a replacement gets the new file
// (docs/platform.md).
inline constexpr std::chrono::steady_clock::duration kPublicationRecheckInterval =
    std::chrono::milliseconds(1);

// A path without its query: the text before the first "?".
std::string_view WithoutQuery(std::string_view path);

// What a content URL asks for: the text after its first ":" without its query ("style.css?v=2"
// asks for "style.css"), and, when the temporary folder occurs in it, only the text after that
// folder's first occurrence. A page under the prepared
// page's URL ("Folivra:" + TempFolder + name) thereby resolves its references from the root of the
// store.
struct ContentRequest {
    std::string path;
    bool underTempFolder = false;
};
ContentRequest ContentRequestFromPath(const ContentSchemeState& state, std::string path);

// Whether a request may be answered with the prepared page, which it then takes. A page read
// again for its source never is: the page on screen has been served already, so a prepared page
// still held is another one.
enum class PreparedPageUse { Take, Ignore };
// What the content scheme answers a request with, read as it is asked for; and the same bytes
// whole. Container errors propagate.
std::unique_ptr<ResponseStream> ContentResponseStream(ContentSchemeState& state,
                                                      const ContentRequest& request,
                                                      PreparedPageUse use);
std::string ContentResponse(ContentSchemeState& state, const ContentRequest& request,
                            PreparedPageUse use);

// Receives what one request reports, in order: ReportData, then ReportResult.
class IProtocolSink {
  public:
    virtual ~IProtocolSink() = default;
    virtual void ReportData(DataNotice notice, std::uint32_t progress,
                            std::uint32_t progressMax) = 0;
    virtual void ReportResult(ProtocolResult result, std::uint32_t error,
                              std::string_view text) = 0;
};

// The content protocol handler: one object serves one request for "Folivra:<store path>".
//
// Start looks the entry up and reports its size; it reads none of the entry's bytes, so it
// returns at once whatever the size. Read then unscrambles the entry from the container as it is
// asked for, and SetPosition moves to any byte (a range request), so a request never holds a
// whole entry. Start runs on the user-interface thread; afterwards the object may be handed to
// another thread, which alone calls Read and SetPosition (see docs/platform.md).
class TProtocol {
  public:
    explicit TProtocol(ContentSchemeState& state) : state_(state) {}

    // url is wide text as the engine gives it, e.g. u"Folivra:images/logo.gif". Reports the
    // response's size to the sink before it returns, and always returns Ok; when the publication
    // cannot be read, the sink gets an empty response and DataNotAvailable with the error's
    // message. Nothing is thrown.
    ProtocolResult Start(std::u16string_view url, IProtocolSink& sink);
    // Finished once every byte up to the end has been handed out, Pending before that;
    // DownloadFailed with no bytes when the container cannot be read any more (a damaged or
    // rewritten file). Nothing is thrown.
    ProtocolResult Read(void* buffer, std::uint32_t count, std::uint32_t& bytesRead);
    // Moves the next Read to position (at most DataSize).
    void SetPosition(std::uint64_t position);

    std::int32_t DataSize() const { return DataSize_; }
    // The position of the next Read: the bytes handed out, plus any move by SetPosition.
    std::int32_t BytesRead() const { return BytesRead_; }

  private:
    ContentSchemeState& state_;
    std::unique_ptr<ResponseStream> DataStream_;
    std::int32_t DataSize_ = 0;
    std::int32_t BytesRead_ = 0;
};

}  // namespace folivra

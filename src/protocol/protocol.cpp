#include "protocol.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "code_page.h"
#include "container_file.h"
#include "content_scheme.h"
#include "error.h"
#include "memory_stream.h"
#include "messages.h"
#include "protocol_messages.h"
#include "text_rules.h"

namespace folivra {
namespace {

inline constexpr DataNotice kWholeResponse{.first = true, .last = true, .fullyAvailable = true};

// Bytes already in memory: the prepared page, a movie file, or an empty response.
class MemoryResponse final : public ResponseStream {
  public:
    explicit MemoryResponse(std::string bytes = {}) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.Size(); }
    void Seek(std::uint64_t position) override {
        bytes_.Seek(static_cast<std::size_t>(std::min(position, Size())));
    }
    std::size_t Read(void* buffer, std::size_t count) override {
        return bytes_.Read(buffer, count);
    }

  private:
    MemoryStream bytes_;
};

// A store entry, unscrambled from the container as it is read.
class EntryResponse final : public ResponseStream {
  public:
    EntryResponse(std::shared_ptr<const ContainerFile> container, IndexEntry entry)
        : stream_(std::move(container), std::move(entry)) {}
    std::uint64_t Size() const override { return stream_.Size(); }
    void Seek(std::uint64_t position) override { stream_.Seek(position); }
    std::size_t Read(void* buffer, std::size_t count) override {
        return stream_.Read(buffer, count);
    }

  private:
    EntryStream stream_;
};

// The text after the first ":" of the URL (the whole URL when it has none), in the 8-bit code
// page. Nothing is decoded: a percent escape is part of the store path.
std::string RequestPath(std::u16string_view url) {
    return Utf16ToAnsi(AfterScheme(url));
}

// Entries up to this size are checked whole against the block hash list before the response
// starts, so that a damaged one can still be answered as a missing one: a picture, a style sheet,
// a script. Larger ones (media) are checked block by block as they are read, and a damaged block
// ends the response there; pages are always checked whole first.
constexpr std::int64_t kCheckedWholeAtStart = 1 << 20;

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The reader's own short page in place of a damaged one.
std::string DamagedPage(std::string_view storePath) {
    const std::string sentence = HtmlEscaped(messages::PartIsDamaged(AnsiToUtf8(storePath)));
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + sentence +
           "</title></head>\n<body><p>" + sentence + "</p></body></html>\n";
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string_view WithoutQuery(std::string_view path) {
    return path.substr(0, path.find('?'));
}

// The query goes first: "style.css?v=2" asks for "style.css". No stored name can hold "?"
// (folivra-pack refuses one), so no entry is lost by it. A fragment never reaches here.
ContentRequest ContentRequestFromPath(const ContentSchemeState& state, std::string path) {
    path.resize(WithoutQuery(path).size());
    const std::string& tempFolder = state.TempFolder;
    ContentRequest request;
    const std::size_t at = tempFolder.empty() ? std::string::npos : path.find(tempFolder);
    if (at != std::string::npos) {
        path.erase(0, at + tempFolder.size());
        request.underTempFolder = true;
    }
    request.path = std::move(path);
    return request;
}

// The one place that chooses where a response comes from. The prepared page goes to the first
// request for its name only. A movie that the preparation wrote is served from its file, and only
// under the temporary folder; nothing else on disk is ever served. Everything else is the store's
// entry, read as it is asked for (a missing entry, or one listed with 0 bytes, is an empty
// response). Of a publication with a block hash list, a damaged page is answered with the
// reader's own page that says so, and any other damaged entry as a missing one.
std::unique_ptr<ResponseStream> ContentResponseStream(ContentSchemeState& state,
                                                      const ContentRequest& request,
                                                      PreparedPageUse use) {
    if (use == PreparedPageUse::Take && state.PreparedPage &&
        request.path == state.PreparedPageName) {
        std::string page = state.PreparedPage->TakeBytes();
        state.PreparedPage.reset();
        return std::make_unique<MemoryResponse>(std::move(page));
    }
    if (request.underTempFolder && state.PreparedMovies.contains(request.path)) {
        return std::make_unique<MemoryResponse>(ReadWholeFile(state.TempFolder + request.path));
    }
    std::shared_ptr<const ContainerFile> container =
        OpenContainer(state.ExePath, kPublicationRecheckInterval);
    std::optional<IndexEntry> entry = container->Find(request.path);
    if (!entry) return std::make_unique<MemoryResponse>();
    container->CheckInStore(*entry);  // a damaged index fails the request at its start
    const bool page = IsPagePath(request.path);
    if (page || entry->size <= kCheckedWholeAtStart) {
        try {
            container->CheckBlocks(*entry);
        } catch (const DamagedEntry&) {
            return std::make_unique<MemoryResponse>(page ? DamagedPage(request.path) : "");
        }
    }
    return std::make_unique<EntryResponse>(std::move(container), std::move(*entry));
}

std::string ContentResponse(ContentSchemeState& state, const ContentRequest& request,
                            PreparedPageUse use) {
    const std::unique_ptr<ResponseStream> stream = ContentResponseStream(state, request, use);
    std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = stream->Read(bytes.data() + done, bytes.size() - done);
        if (n == 0) throw Error(std::string(messages::kStreamReadError));
        done += n;
    }
    return bytes;
}

// When the container reader fails while a request starts (the publication cannot be opened, a
// broken index), nothing escapes into the engine: the request gets an empty response,
// a report of the whole (empty) response and DataNotAvailable with the error's message, and Start
// returns Ok because the failure has been reported through the sink. A missing entry is no
// failure: it stays an empty response with Ok.
ProtocolResult TProtocol::Start(std::u16string_view url, IProtocolSink& sink) {
    DataSize_ = 0;
    BytesRead_ = 0;
    ProtocolResult result = ProtocolResult::Ok;
    std::string failure;
    try {
        DataStream_ = ContentResponseStream(
            state_, ContentRequestFromPath(state_, RequestPath(url)), PreparedPageUse::Take);
        if (DataStream_->Size() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            throw std::length_error("response larger than 2 GiB");
        }
    } catch (const std::exception& error) {
        result = ProtocolResult::DataNotAvailable;
        failure = error.what();
        DataStream_ = std::make_unique<MemoryResponse>();
    }
    DataSize_ = static_cast<std::int32_t>(DataStream_->Size());
    const auto size = static_cast<std::uint32_t>(DataSize_);
    sink.ReportData(kWholeResponse, size, size);
    sink.ReportResult(result, 0, failure);
    return ProtocolResult::Ok;
}

ProtocolResult TProtocol::Read(void* buffer, std::uint32_t count, std::uint32_t& bytesRead) {
    bytesRead = 0;
    if (buffer && DataStream_) {
        try {
            bytesRead = static_cast<std::uint32_t>(DataStream_->Read(buffer, count));
        } catch (const std::exception&) {
            return ProtocolResult::DownloadFailed;
        }
    }
    BytesRead_ += static_cast<std::int32_t>(bytesRead);
    return BytesRead_ == DataSize_ ? ProtocolResult::Finished : ProtocolResult::Pending;
}

void TProtocol::SetPosition(std::uint64_t position) {
    if (!DataStream_) return;
    DataStream_->Seek(position);
    BytesRead_ = static_cast<std::int32_t>(std::min<std::uint64_t>(position, DataStream_->Size()));
}

}  // namespace folivra

#include "scheme_handler.h"

#include <QIODevice>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <algorithm>
#include <exception>
#include <memory>

#include "content_scheme.h"
#include "flash_player.h"
#include "mime_type.h"
#include "protocol.h"
#include "qt_text.h"
#include "url_mapping.h"

namespace folivra {
namespace {

// Start reports the response's size before it returns; what counts here is its result: a
// container that cannot be read is reported as a failure, not as an empty file.
class ResultSink : public IProtocolSink {
  public:
    void ReportData(DataNotice, std::uint32_t, std::uint32_t) override {}
    void ReportResult(ProtocolResult result, std::uint32_t, std::string_view) override {
        result_ = result;
    }
    bool Failed() const { return result_ != ProtocolResult::Ok; }

  private:
    ProtocolResult result_ = ProtocolResult::Ok;
};

// The reply device: the engine reads and seeks it on its own I/O thread (a range request seeks
// to its first byte before the first read), while the device was made on the user-interface
// thread and is deleted there with its job. Only that one I/O thread calls it meanwhile, and it
// touches nothing but its own handler, whose container is safe to share (docs/platform.md).
class ResponseDevice : public QIODevice {
  public:
    ResponseDevice(std::unique_ptr<TProtocol> protocol, QObject* parent)
        : QIODevice(parent), protocol_(std::move(protocol)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return protocol_->DataSize(); }
    bool seek(qint64 position) override {
        if (position < 0 || position > size() || !QIODevice::seek(position)) return false;
        protocol_->SetPosition(static_cast<std::uint64_t>(position));
        return true;
    }

  protected:
    // A container that can no longer be read ends the request as a failed load.
    qint64 readData(char* data, qint64 maxSize) override {
        std::uint32_t count = 0;
        const auto wanted = static_cast<std::uint32_t>(std::min<qint64>(maxSize, 1 << 30));
        if (protocol_->Read(data, wanted, count) == ProtocolResult::DownloadFailed) return -1;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::unique_ptr<TProtocol> protocol_;
};

// The first bytes of the response, for telling its type by content; the handler goes back to
// the start afterwards.
QByteArray Head(TProtocol& protocol) {
    QByteArray head(static_cast<qsizetype>(std::min<std::int32_t>(protocol.DataSize(), 512)), '\0');
    std::uint32_t count = 0;
    protocol.Read(head.data(), static_cast<std::uint32_t>(head.size()), count);
    head.truncate(static_cast<qsizetype>(count));
    protocol.SetPosition(0);
    return head;
}

}  // namespace

void ContentSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (ServePlayerFile(*job, content_.ExePath, damagedPlayer_)) return;
    const QUrl url = job->requestUrl();
    if (const std::optional<QUrl> rooted = RootedUrl(url)) {
        job->redirect(*rooted);
        return;
    }
    auto protocol = std::make_unique<TProtocol>(content_);
    QByteArray type;
    bool failed = false;
    try {
        const QString text = ContentUrlFromEngine(url, FromAnsi(content_.TempFolder));
        ResultSink sink;
        protocol->Start(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<std::size_t>(text.size())),
                        sink);
        failed = sink.Failed();
        type = MimeTypeFor(DecodeEscapes(url.path(QUrl::FullyEncoded)), Head(*protocol));
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        // A broken container: the engine shows its own error page for a page, and a missing
        // picture for a picture.
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    job->reply(type, new ResponseDevice(std::move(protocol), job));
}

void RegisterEngineScheme() {
    QWebEngineUrlScheme scheme(kEngineScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Secure and local: pages of the publication may use each other's scripts, style sheets,
    // fonts and media, and nothing from the web can reach into them. No access to local files.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace folivra

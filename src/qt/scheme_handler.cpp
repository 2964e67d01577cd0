#include "scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <exception>

#include "content_scheme.h"
#include "flash_player.h"
#include "mime_type.h"
#include "protocol.h"
#include "qt_text.h"
#include "url_mapping.h"

namespace folivra {
namespace {

// Start reports the whole response before it returns; what counts here is its result: a
// container that cannot be read is reported as a failure, not as an empty file.
class ResultSink : public IProtocolSink {
  public:
    void ReportData(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void ReportResult(HResult result, std::uint32_t, std::string_view) override {
        result_ = result;
    }
    bool Failed() const { return result_ != S_OK; }

  private:
    HResult result_ = S_OK;
};

QByteArray ReadWhole(TProtocol& protocol) {
    QByteArray bytes;
    bytes.reserve(protocol.DataSize());
    char buffer[64 * 1024];
    for (;;) {
        std::uint32_t count = 0;
        const HResult result = protocol.Read(buffer, sizeof buffer, count);
        bytes.append(buffer, static_cast<qsizetype>(count));
        if (result != E_PENDING || count == 0) {
            return bytes;
        }
    }
}

}  // namespace

void ContentSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (ServePlayerFile(*job)) return;
    const QUrl url = job->requestUrl();
    if (const std::optional<QUrl> rooted = RootedUrl(url)) {
        job->redirect(*rooted);
        return;
    }
    QByteArray bytes;
    QByteArray type;
    bool failed = false;
    try {
        const QString text = ContentUrlFromEngine(url, FromAnsi(ProtocolModule().TempFolder));
        TProtocol protocol;
        ResultSink sink;
        protocol.Start(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())),
                       sink);
        failed = sink.Failed();
        bytes = ReadWhole(protocol);
        type = MimeTypeFor(DecodeEscapes(url.path(QUrl::FullyEncoded)), bytes);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        // A broken container: the engine shows its own error page for a page, and a missing
        // picture for a picture.
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    auto* reply = new QBuffer(job);
    reply->setData(bytes);
    reply->open(QIODevice::ReadOnly);
    job->reply(type, reply);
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

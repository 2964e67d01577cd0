#include "flash_player.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <algorithm>
#include <optional>

#include "container_file.h"
#include "extract.h"
#include "flash_player_files.h"
#include "memory_stream.h"
#include "packed_file.h"
#include "url_mapping.h"

namespace folivra {
namespace {

constexpr QLatin1String kPlayerFolder("/|player/");

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only the player's scripts and WebAssembly are served; its licence files travel with it but
// are no page's business.
QByteArray TypeOf(const QString& name) {
    if (name.endsWith(QLatin1String(".js"))) return "text/javascript";
    if (name.endsWith(QLatin1String(".wasm"))) return "application/wasm";
    return {};
}

std::shared_ptr<const ContainerFile> Open(const std::string& publication) {
    return OpenContainer(publication);
}

// The player's manifest, when the publication carries one.
std::optional<FlashPlayerManifest> Manifest(const ContainerFile& container) {
    MemoryStream text;
    if (!ExtractOwnEntry(container, FlashPlayerManifestName(), text)) return std::nullopt;
    return ParseFlashPlayerManifest(text.Bytes());
}

bool Lists(const FlashPlayerManifest& manifest, const std::string& name) {
    return std::find(manifest.files.begin(), manifest.files.end(), name) != manifest.files.end();
}

// The player file's bytes, unpacked and checked. Throws PackedFileDamaged for a damaged one, or
// one the manifest lists that is missing.
QByteArray PlayerFile(const ContainerFile& container, const std::string& name) {
    const std::optional<IndexEntry> entry = container.FindOwn(FlashPlayerFileEntryName(name));
    if (!entry) throw PackedFileDamaged("the player's " + name + " is missing");
    QByteArray bytes;
    UnpackEntry(container, *entry, [&bytes](std::string_view more) {
        bytes.append(more.data(), static_cast<qsizetype>(more.size()));
    });
    return bytes;
}

}  // namespace

bool ServePlayerFile(QWebEngineUrlRequestJob& job, const std::string& publication,
                     const std::function<void()>& damaged) {
    const QUrl url = job.requestUrl();
    if (!IsContentUrl(url)) return false;
    const QString path = DecodeEscapes(url.path(QUrl::FullyEncoded));
    if (!path.startsWith(kPlayerFolder)) return false;
    const QString name = path.mid(kPlayerFolder.size());
    const QByteArray type = TypeOf(name);
    try {
        const std::shared_ptr<const ContainerFile> container = Open(publication);
        const std::optional<FlashPlayerManifest> manifest = Manifest(*container);
        // The player's folder is flat and holds only what its manifest lists.
        if (type.isEmpty() || !manifest || !Lists(*manifest, name.toStdString())) {
            job.fail(QWebEngineUrlRequestJob::UrlNotFound);
            return true;
        }
        auto* reply = new QBuffer(&job);
        reply->setData(PlayerFile(*container, name.toStdString()));
        reply->open(QIODevice::ReadOnly);
        job.reply(type, reply);
    } catch (const PackedFileDamaged&) {
        job.fail(QWebEngineUrlRequestJob::RequestFailed);
        if (damaged) damaged();
    } catch (const std::exception&) {
        job.fail(QWebEngineUrlRequestJob::RequestFailed);
    }
    return true;
}

void InstallFlashPlayer(QWebEngineProfile& profile, const std::string& publication) {
    const QByteArray scheme = QByteArray(kEngineScheme) + ':';
    QByteArray bridge = ReadResource(QStringLiteral(":/reader/flash_bridge.js"));
    bridge.replace("@PLAYER_URL@", scheme + kPlayerFolder.latin1());
    QByteArray player = ReadResource(QStringLiteral(":/reader/no_flash_player.js"));
    const std::shared_ptr<const ContainerFile> container = Open(publication);
    std::optional<FlashPlayerManifest> manifest;
    try {
        manifest = Manifest(*container);
    } catch (const Error& error) {
        throw PackedFileDamaged(error.what());
    }
    if (manifest) player = PlayerFile(*container, std::string(kFlashPlayerScript));
    // Pages from anywhere else neither reach the player's files nor need the bridge.
    const QByteArray source =
        "if (window.location.protocol === '" + scheme + "') {\n" + bridge + '\n' + player + "\n}\n";

    QWebEngineScript script;
    script.setName(QStringLiteral("folivra-flash-player"));
    script.setSourceCode(QString::fromUtf8(source));
    // Before the page's own scripts, so that pages that look for the plug-in find it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    profile.scripts()->insert(script);

    profile.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
}

}  // namespace folivra

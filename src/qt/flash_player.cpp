#include "flash_player.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>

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

struct PlayerFile {
    QByteArray type;  // empty when there is no such file
    QByteArray bytes;
};

PlayerFile ReadPlayerFile(const QString& name) {
    const QByteArray type = TypeOf(name);
    // The player's folder is flat: a name with a folder in it names nothing.
    if (type.isEmpty() || name.contains(u'/') || name.contains(u'\\')) return {};
    QByteArray bytes = ReadResource(QStringLiteral(":/player/") + name);
    if (bytes.isEmpty()) return {};
    return {type, std::move(bytes)};
}

}  // namespace

bool ServePlayerFile(QWebEngineUrlRequestJob& job) {
    const QUrl url = job.requestUrl();
    if (!IsContentUrl(url)) return false;
    const QString path = DecodeEscapes(url.path(QUrl::FullyEncoded));
    if (!path.startsWith(kPlayerFolder)) return false;
    PlayerFile file = ReadPlayerFile(path.mid(kPlayerFolder.size()));
    if (file.type.isEmpty()) {
        job.fail(QWebEngineUrlRequestJob::UrlNotFound);
        return true;
    }
    auto* reply = new QBuffer(&job);
    reply->setData(file.bytes);
    reply->open(QIODevice::ReadOnly);
    job.reply(file.type, reply);
    return true;
}

void InstallFlashPlayer(QWebEngineProfile& profile) {
    const QByteArray scheme = QByteArray(kEngineScheme) + ':';
    QByteArray bridge = ReadResource(QStringLiteral(":/reader/flash_bridge.js"));
    bridge.replace("@PLAYER_URL@", scheme + kPlayerFolder.latin1());
    // Pages from anywhere else neither reach the player's files nor need the bridge.
    const QByteArray source = "if (window.location.protocol === '" + scheme + "') {\n" + bridge +
                              '\n' + ReadResource(QStringLiteral(":/player/ruffle.js")) + "\n}\n";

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

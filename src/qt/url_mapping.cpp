/*
 * Converts between the engine's URLs of its content scheme and the text form the core uses. Going
 * in, EngineUrlFromText splits off the fragment and the query and roots the path with "/". Coming
 * back, ContentUrlFromEngine drops that "/" and decodes escapes, and CoreUrlText adds the
 * fragment.
 */
#include "url_mapping.h"

#include <QStringDecoder>
#include <optional>

#include "content_url.h"
#include "qt_text.h"

namespace folivra {

QString DecodeEscapes(const QString& encoded) {
    // Example: "%C3%A9" decodes as UTF-8; a lone "%E9" is not UTF-8, so the raw bytes go through
    // FromAnsi instead.
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toLatin1());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return FromAnsi(bytes.toStdString());
}

QString ContentUrlFromEngine(const QUrl& url, const QString& tempFolder) {
    QString path = DecodeEscapes(url.path(QUrl::FullyEncoded));
    // Engine URLs of the scheme carry a "/" before the store path (see EngineUrlFromText); a
    // prepared page's URL names the temporary folder, which is an absolute path here.
    if (path.startsWith(u'/') && (tempFolder.isEmpty() || !path.startsWith(tempFolder))) {
        // Example: "/book/a.htm" becomes "book/a.htm", while a path that starts with a non-empty
        // tempFolder keeps its "/".
        path.remove(0, 1);
    }
    QString text = FromAnsi(ContentUrl("")) + path;
    if (url.hasQuery()) {
        text += u'?' + DecodeEscapes(url.query(QUrl::FullyEncoded));
    }
    return text;
}

QString CoreUrlText(const QUrl& url, const QString& tempFolder) {
    if (!IsContentUrl(url)) return url.toString();
    QString text = ContentUrlFromEngine(url, tempFolder);
    if (url.hasFragment()) text += u'#' + url.fragment(QUrl::FullyDecoded);
    return text;
}

QUrl EngineUrlFromText(const std::string& ansiUrl) {
    const std::optional<std::string_view> contentPath = ContentUrlPath(ansiUrl);
    if (!contentPath) return QUrl(FromAnsi(ansiUrl), QUrl::TolerantMode);
    QString rest = FromAnsi(std::string(*contentPath));
    QUrl url;
    url.setScheme(QString::fromLatin1(kEngineScheme));
    // The fragment is cut first, so a "?" after the "#" stays part of the fragment. Example:
    // "dir\page.htm?x=1#top" becomes path "/dir/page.htm", query "x=1" and fragment "top".
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        url.setFragment(rest.mid(hash + 1), QUrl::DecodedMode);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        url.setQuery(QString::fromLatin1(
            QUrl::toPercentEncoding(rest.mid(question + 1), "=&;/:@,+$!*'()~")));
        rest.truncate(question);
    }
    rest.replace(u'\\', u'/');
    // The engine resolves ".." only under a path that begins with "/".
    if (!rest.startsWith(u'/')) {
        rest.prepend(u'/');
    }
    url.setPath(rest, QUrl::DecodedMode);
    return url;
}

std::optional<QUrl> RootedUrl(const QUrl& url) {
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/')) {
        return std::nullopt;
    }
    QUrl rooted = url;
    // The path is still fully encoded, so StrictMode sets it as it was, only with a "/" in front.
    rooted.setPath(u'/' + path, QUrl::StrictMode);
    return rooted;
}

bool IsContentUrl(const QUrl& url) {
    return url.scheme().compare(QLatin1String(kEngineScheme), Qt::CaseInsensitive) == 0;
}

bool IsContentUrlWithHost(const QUrl& url) {
    return IsContentUrl(url) && !url.host().isEmpty();
}

}  // namespace folivra

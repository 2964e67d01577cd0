/*
 * Turns bytes from the built-in resource or from a file into a style sheet. Every source passes
 * the same checks in ParseTheme: not empty, no NUL, valid UTF-8, and braces that pair up outside
 * comments and quotes.
 */
#include "theme.h"

#include <QFile>
#include <QStringDecoder>
#include <fstream>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stays at global scope.
static void InitBuiltInThemes() {
    Q_INIT_RESOURCE(themes);
}

namespace folivra {
namespace {

// Files above 1,048,576 bytes are refused before they are read.
constexpr std::streamoff kLargestTheme = 1 << 20;

// Every "{" closes, in order, outside comments and quoted strings, and there is at least one.
bool HasBalancedRules(const QString& sheet) {
    int depth = 0;
    int rules = 0;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet[i];
        if (c == u'/' && i + 1 < sheet.size() && sheet[i + 1] == u'*') {
            const qsizetype end = sheet.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                return false;
            }
            i = end + 1;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype end = sheet.indexOf(c, i + 1);
            if (end < 0) {
                return false;
            }
            i = end;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            // In "a { } } {" the second "}" drives depth to -1 and ends the check at once.
            if (--depth < 0) {
                return false;
            }
            ++rules;
        }
    }
    return depth == 0 && rules > 0;
}

}  // namespace

std::optional<QString> BuiltInTheme(int index) {
    if (index != 0) {
        return std::nullopt;
    }
    InitBuiltInThemes();
    QFile file(QStringLiteral(":/themes/luna_blue.qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return ParseTheme(file.readAll());
}

std::optional<QString> ParseTheme(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.contains('\0')) {
        return std::nullopt;
    }
    // Stateless, with hasError checked after a single decode call: any malformed sequence rejects
    // the whole sheet.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString sheet = utf8.decode(bytes);
    if (utf8.hasError() || !HasBalancedRules(sheet)) {
        return std::nullopt;
    }
    return sheet;
}

std::optional<QString> LoadThemeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    // Opened at the end, tellg gives the size; -1 on failure and 0 for an empty file both fail the
    // test below.
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kLargestTheme) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        return std::nullopt;
    }
    return ParseTheme(bytes);
}

}  // namespace folivra

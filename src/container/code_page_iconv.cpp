// The code-page conversions on systems with iconv.
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <string>

#include "code_page.h"
#include "error.h"
#include "messages.h"

namespace folivra {
namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// What to do with input that the target cannot hold: skip that many input bytes and write the
// replacement (already in the target encoding) instead.
struct Substitution {
    std::size_t skip = 1;
    std::string_view replacement;
};

// Converts all of input with iconv; onBad(offset, incomplete) decides what happens at input the
// conversion rejects (it may throw).
template <class OnBad>
std::string Convert(std::string_view input, const char* to, const char* from,
                    std::string_view codePage, OnBad&& onBad) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw Error(messages::UnknownCodePage(codePage));
    struct Closer {
        iconv_t cd;
        ~Closer() { iconv_close(cd); }
    } closer{cd};

    std::string out(input.size() * 2 + 16, '\0');
    std::size_t used = 0;
    char* in = const_cast<char*>(input.data());  // iconv's signature; it does not write input
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* target = out.data() + used;
        std::size_t targetLeft = out.size() - used;
        const std::size_t result = iconv(cd, &in, &inLeft, &target, &targetLeft);
        used = static_cast<std::size_t>(target - out.data());
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        const Substitution s = onBad(static_cast<std::size_t>(in - input.data()), errno == EINVAL);
        const std::size_t skip = std::min(s.skip, inLeft);
        in += skip;
        inLeft -= skip;
        out.replace(used, 0, s.replacement);
        used += s.replacement.size();
    }
    out.resize(used);
    return out;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8, std::string_view codePage) {
    return Convert(utf8, std::string(codePage).c_str(), "UTF-8", codePage,
                   [&](std::size_t at, bool) -> Substitution {
                       const std::size_t length = Utf8SequenceLength(utf8, at);
                       if (length == 0) throw Error(std::string(messages::kInvalidUtf8));
                       throw Error(messages::CannotEncode(utf8.substr(at, length), codePage));
                   });
}

// Windows-1252 holds ASCII as itself; most URLs are ASCII, and this spares opening a conversion.
std::string Utf16ToAnsi(std::u16string_view utf16, std::string_view codePage) {
    if (codePage == kDefaultCodePage &&
        std::all_of(utf16.begin(), utf16.end(), [](char16_t unit) { return unit < 0x80; })) {
        return std::string(utf16.begin(), utf16.end());
    }
    const std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    return Convert(
        bytes, std::string(codePage).c_str(), kUtf16, codePage, [&](std::size_t at, bool) {
            const char16_t unit = utf16[at / 2];
            const bool pair = unit >= 0xD800 && unit < 0xDC00 && at / 2 + 1 < utf16.size() &&
                              utf16[at / 2 + 1] >= 0xDC00 && utf16[at / 2 + 1] < 0xE000;
            return Substitution{pair ? 4u : 2u, "?"};
        });
}

std::string AnsiToUtf8(std::string_view ansi, std::string_view codePage) {
    return Convert(ansi, "UTF-8", std::string(codePage).c_str(), codePage, [](std::size_t, bool) {
        return Substitution{1, "\xEF\xBF\xBD"};
    });
}

std::u16string AnsiToUtf16(std::string_view ansi, std::string_view codePage) {
    const std::string utf8 = AnsiToUtf8(ansi, codePage);
    const std::string bytes = Convert(utf8, kUtf16, "UTF-8", codePage, [](std::size_t, bool) {
        return Substitution{1, {}};
    });
    std::u16string text(bytes.size() / 2, u'\0');
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(text.data()));
    return text;
}

std::filesystem::path FileSystemPath(const std::string& path) {
    return path;
}

}  // namespace folivra

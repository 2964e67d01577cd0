/*
 * Validates, reads and writes the publication id. NormalizedPublicationId checks the 36-character
 * hyphenated hex form and returns it in upper case. ReadIdFile reads the id file, trims trailing
 * white space and normalizes the text, adding the file's name to any error. WriteIdFile writes the
 * id and a line break through OutputFile.
 */
#include "publication_id.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "error.h"
#include "output_file.h"
#include "pack_messages.h"
#include "text_rules.h"

namespace folivra::pack {

std::string NormalizedPublicationId(const std::string& text) {
    // 8 digits, hyphen, 4, hyphen, 4, hyphen, 4, hyphen, 12: the hyphens fall at 8, 13, 18 and 23,
    // for 36 characters in all.
    static constexpr std::size_t kHyphens[] = {8, 13, 18, 23};
    bool valid = text.size() == 36;
    // The loop stops at the first wrong character, since valid is part of its condition.
    for (std::size_t i = 0; valid && i < text.size(); ++i) {
        const bool hyphen =
            std::find(std::begin(kHyphens), std::end(kHyphens), i) != std::end(kHyphens);
        valid = hyphen ? text[i] == '-' : IsAsciiHexDigit(text[i]);
    }
    if (!valid) {
        throw Error(messages::NotAPublicationId(text));
    }
    return UpperAscii(text);
}

std::optional<std::string> ReadIdFile(const std::filesystem::path& idFile) {
    std::ifstream in(idFile, std::ios::binary);
    // A file that cannot be opened means the project has no id yet, which is not an error.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Only trailing white space is trimmed, such as the line break WriteIdFile adds; leading white
    // space makes the id invalid.
    const std::string id(TrimEnd(text.str(), kWhiteSpace));
    try {
        return NormalizedPublicationId(id);
    } catch (const Error& error) {
        throw Error(messages::AboutFile(idFile.string(), error.what()));
    }
}

// Replaced as a whole, like the publication: never half written, never written through a link.
void WriteIdFile(const std::filesystem::path& idFile, const std::string& id) {
    OutputFile out(idFile);
    out.Stream() << id << "\n";
    out.Commit(OutputFile::Mode::Normal);
}

}  // namespace folivra::pack

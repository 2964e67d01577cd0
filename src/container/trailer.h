#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace folivra {

class ByteSource;

// The container trailer: the last 520 bytes of a publication, plain, little-endian.
//
//   offset  width  field
//        0      4  StoreOffset  signed 32-bit: position of the scrambled index = reader length
//        4      4  IndexSize    signed 32-bit: bytes of the scrambled index
//        8    256  BasePath     length byte n (0..255), then 255 bytes of which n count
//      264    256  Signature    same form: "Folivra 3.0|<publication id>"
struct TContainerTrailer {
    static constexpr std::size_t kSize = 520;
    static constexpr std::size_t kTextFieldSize = 256;

    std::int32_t StoreOffset = 0;
    std::int32_t IndexSize = 0;
    std::array<std::uint8_t, kTextFieldSize> BasePath{};
    std::array<std::uint8_t, kTextFieldSize> Signature{};

    // The n counted bytes of a length-prefixed field.
    std::string BasePathText() const;
    std::string SignatureText() const;

    // Encodes a text of at most 255 bytes into a length-prefixed field (throws Error if longer).
    static std::array<std::uint8_t, kTextFieldSize> TextField(std::string_view text);

    // The 520 bytes as they stand in the file, and back.
    std::array<std::uint8_t, kSize> Serialize() const;
    static TContainerTrailer Parse(const std::uint8_t* bytes /* kSize bytes */);
};

// The signature a writer stores: "Folivra 3.0|" and the publication id. The prefix is fixed by
// the format, whatever the program's version; the reader ignores the text before the first "|".
inline constexpr std::string_view kSignaturePrefix = "Folivra 3.0|";
std::string PublicationSignature(std::string_view publicationId);
// The publication id of a signature: the text after its first "|" up to a second one or the end;
// "" when there is no "|".
std::string PublicationIdOf(std::string_view signature);
// Whether the signature is one that a writer of this product stores (of any version): it begins
// with the product's name and a blank.
bool IsProductSignature(std::string_view signature);

// Fills the record from the last 520 bytes of the file; all zero when the file is shorter.
// Throws Error("<path> could not be opened.") when the file cannot be opened.
void ReadContainerTrailer(const std::string& exePath, TContainerTrailer& trailer);
// The same from an open source.
TContainerTrailer ReadContainerTrailer(ByteSource& source);

// Where the store ends and the trailer begins (0 for a file shorter than the trailer).
std::uint64_t StoreEnd(const ByteSource& source);

}  // namespace folivra

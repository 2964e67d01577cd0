/*
 * Converts the container trailer between its 520-byte little-endian form and the TContainerTrailer
 * record, builds and reads signature texts, and reads the trailer from the end of a byte source.
 * Serialize and Parse share the field offsets below; TextField writes the length-prefixed text
 * fields and FieldText reads them back. ReadContainerTrailer finds the trailer's position with
 * StoreEnd and hands its bytes to Parse.
 */
#include "trailer.h"

#include <algorithm>
#include <cstring>

#include "byte_source.h"
#include "error.h"
#include "messages.h"
#include "product.h"

namespace folivra {
namespace {

// The length byte is at most 255, so the read never passes the 255 bytes after it.
std::string FieldText(const std::array<std::uint8_t, TContainerTrailer::kTextFieldSize>& field) {
    return std::string(reinterpret_cast<const char*>(field.data()) + 1, field[0]);
}

// Least significant byte first: 0x12345678 is stored as 78 56 34 12.
void PutInt32(std::uint8_t* target, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) target[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Built in unsigned bits, so that no shift lands in a sign bit; a stored value of 2^31 or more
// comes back negative.
std::int32_t GetInt32(const std::uint8_t* source) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(source[i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// Two 4-byte integers come first, then two 256-byte fields: the signature starts at 8 + 256 = 264
// and ends at 520, which is kSize.
constexpr std::size_t kStoreOffsetAt = 0;
constexpr std::size_t kIndexSizeAt = 4;
constexpr std::size_t kBasePathAt = 8;
constexpr std::size_t kSignatureAt = kBasePathAt + TContainerTrailer::kTextFieldSize;

}  // namespace

std::string TContainerTrailer::BasePathText() const {
    return FieldText(BasePath);
}
std::string TContainerTrailer::SignatureText() const {
    return FieldText(Signature);
}

std::array<std::uint8_t, TContainerTrailer::kTextFieldSize> TContainerTrailer::TextField(
    std::string_view text) {
    // A 256-byte text would need a length of 256, which one byte cannot hold.
    if (text.size() >= kTextFieldSize) throw Error(messages::TextFieldTooLong(text));
    // Zero-filled, so the bytes past the text are zeros in the file.
    std::array<std::uint8_t, kTextFieldSize> field{};
    field[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(field.data() + 1, text.data(), text.size());
    return field;
}

std::array<std::uint8_t, TContainerTrailer::kSize> TContainerTrailer::Serialize() const {
    std::array<std::uint8_t, kSize> bytes{};
    PutInt32(&bytes[kStoreOffsetAt], StoreOffset);
    PutInt32(&bytes[kIndexSizeAt], IndexSize);
    std::copy(BasePath.begin(), BasePath.end(), bytes.begin() + kBasePathAt);
    std::copy(Signature.begin(), Signature.end(), bytes.begin() + kSignatureAt);
    return bytes;
}

TContainerTrailer TContainerTrailer::Parse(const std::uint8_t* bytes) {
    TContainerTrailer trailer;
    // Reads exactly kSize bytes from bytes; the caller must supply that many.
    trailer.StoreOffset = GetInt32(bytes + kStoreOffsetAt);
    trailer.IndexSize = GetInt32(bytes + kIndexSizeAt);
    std::copy_n(bytes + kBasePathAt, kTextFieldSize, trailer.BasePath.begin());
    std::copy_n(bytes + kSignatureAt, kTextFieldSize, trailer.Signature.begin());
    return trailer;
}

std::string PublicationSignature(std::string_view publicationId) {
    std::string signature(kSignaturePrefix);
    signature.append(publicationId);
    return signature;
}

std::string PublicationIdOf(std::string_view signature) {
    // "Folivra 3.0|ABC|x" gives "ABC", and "a|" gives "".
    const std::size_t bar = signature.find('|');
    if (bar == std::string_view::npos) return {};
    const std::string_view rest = signature.substr(bar + 1);
    return std::string(rest.substr(0, rest.find('|')));
}

bool IsProductSignature(std::string_view signature) {
    // The name must be followed by a blank, so the bare name with nothing after it does not match.
    return signature.starts_with(kProductName) &&
           signature.substr(kProductName.size()).starts_with(' ');
}

std::uint64_t StoreEnd(const ByteSource& source) {
    const std::uint64_t length = source.Length();
    // Checked first because the unsigned subtraction would otherwise wrap around.
    return length < TContainerTrailer::kSize ? 0 : length - TContainerTrailer::kSize;
}

// A file shorter than the trailer, or one that ends early while it is read, gives a zero record.
TContainerTrailer ReadContainerTrailer(ByteSource& source) {
    // Checked before any read, so a short file never reaches ReadAt.
    if (source.Length() < TContainerTrailer::kSize) return {};
    std::array<std::uint8_t, TContainerTrailer::kSize> bytes{};
    try {
        source.ReadAt(StoreEnd(source), bytes.size(), reinterpret_cast<char*>(bytes.data()));
    } catch (const Error&) {
        return {};
    }
    return TContainerTrailer::Parse(bytes.data());
}

void ReadContainerTrailer(const std::string& exePath, TContainerTrailer& trailer) {
    // Cleared first, so that if opening the file throws, the caller's record is left all zero
    // rather than holding older values.
    trailer = {};
    FileSource source(exePath);
    trailer = ReadContainerTrailer(source);
}

}  // namespace folivra

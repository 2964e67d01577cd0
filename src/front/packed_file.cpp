/*
 * Reads and checks packed files. The 56-byte header gives a size and a SHA-256 digest, and the
 * zstd frames after it are decompressed block by block. Each block is counted, hashed and handed
 * to the caller's take at once. UnpackFile is the only decoding path: UnpackEntry,
 * UnpackedEntryBytes and PackedFileSize turn a container entry into a PackedRead through StreamOf
 * and ReadFrom, which recast the container's damage errors as PackedFileDamaged. PackedFileHeader
 * writes the same layout that ParseHeader reads.
 */
#include "packed_file.h"

#include <zstd.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "container_file.h"
#include "sha256.h"

namespace folivra {
namespace {

constexpr std::uint32_t kSkippableMagic = 0x184D2A50;
// The skippable frame's length field counts what follows its first 8 bytes, so 56 - 8 = 48.
constexpr std::uint32_t kSkippableLength = kPackedHeaderSize - 8;
constexpr std::string_view kMark = "FVPACKED";

void PutLittle(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Built from the last byte down so that the first byte ends lowest: bytes 50 2A 4D 18 give
// 0x184D2A50.
std::uint64_t GetLittle(const char* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

struct Header {
    std::uint64_t size = 0;
    Sha256Digest digest{};
};

// Fewer than 56 bytes fail before anything is read. Size and digest are taken only once magic,
// length and mark all match.
bool ParseHeader(std::string_view bytes, Header& header) {
    if (bytes.size() < kPackedHeaderSize || GetLittle(bytes.data(), 4) != kSkippableMagic ||
        GetLittle(bytes.data() + 4, 4) != kSkippableLength || bytes.substr(8, 8) != kMark) {
        return false;
    }
    header.size = GetLittle(bytes.data() + 16, 8);
    std::memcpy(header.digest.data(), bytes.data() + 24, header.digest.size());
    return true;
}

// Fills buffer whole unless the data ends first; returns how much it got.
std::size_t ReadFully(const PackedRead& read, char* buffer, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const std::size_t more = read(buffer + got, n - got);
        if (more == 0) break;
        got += more;
    }
    return got;
}

Header ReadHeader(const PackedRead& read) {
    std::array<char, kPackedHeaderSize> head{};
    Header header;
    if (ReadFully(read, head.data(), head.size()) != head.size() ||
        !ParseHeader(std::string_view(head.data(), head.size()), header)) {
        throw PackedFileDamaged("it has no header");
    }
    return header;
}

// A block that does not match the publication's block hashes is never handed out: the packed
// file is then as damaged as one that does not match its own digest.
PackedRead ReadFrom(EntryStream& stream) {
    // The lambda keeps a reference to stream, so the stream must outlive every call of the
    // returned read; each caller keeps it as a local for the whole unpacking.
    return [&stream](char* buffer, std::size_t n) {
        try {
            return stream.Read(buffer, n);
        } catch (const DamagedEntry&) {
            throw PackedFileDamaged("its bytes do not match the publication's block hashes");
        }
    };
}

EntryStream StreamOf(const ContainerFile& container, const IndexEntry& entry) {
    try {
        container.CheckInStore(entry);
    } catch (const Error&) {
        throw PackedFileDamaged("it is cut short: it ends past the store");
    }
    // The no-op deleter borrows container without owning it, so the container must outlive the
    // returned stream.
    return EntryStream(
        std::shared_ptr<const ContainerFile>(&container, [](const ContainerFile*) {}), entry);
}

using Context = std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)>;

}  // namespace

std::string PackedFileHeader(std::uint64_t size, const Sha256Digest& digest) {
    std::string header;
    PutLittle(header, kSkippableMagic, 4);
    PutLittle(header, kSkippableLength, 4);
    header.append(kMark);
    PutLittle(header, size, 8);
    header.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    return header;
}

bool LooksPacked(std::string_view bytes) {
    Header header;
    return ParseHeader(bytes, header);
}

void UnpackFile(const PackedRead& read, const PackedTake& take) {
    const Header header = ReadHeader(read);
    const Context context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!context) throw Error("out of memory");
    std::vector<char> in(ZSTD_DStreamInSize());
    std::vector<char> out(ZSTD_DStreamOutSize());
    ZSTD_inBuffer input{in.data(), 0, 0};
    Sha256 digest;
    std::uint64_t total = 0;
    std::size_t hint = 1;  // 0 once a frame is decoded and flushed whole
    for (;;) {
        // A new chunk is read only once the last one is used up. Read returning 0 ends this loop
        // even though the decompressor may still hold output.
        if (input.pos == input.size) {
            input.size = read(in.data(), in.size());
            input.pos = 0;
            if (input.size == 0) break;
        }
        ZSTD_outBuffer output{out.data(), out.size(), 0};
        hint = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(hint)) throw PackedFileDamaged("its compressed data is damaged");
        // Written as header.size - total, which cannot underflow because total never passes
        // header.size. Excess bytes are refused before take sees them: with size 100 and total 90,
        // an output of 20 exceeds 10 and throws.
        if (output.pos > header.size - total) throw PackedFileDamaged("it is longer than it says");
        total += output.pos;
        digest.Update(out.data(), output.pos);
        take(std::string_view(out.data(), output.pos));
    }
    // What the decompressor still holds once everything is read.
    for (;;) {
        ZSTD_outBuffer output{out.data(), out.size(), 0};
        const std::size_t more = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(more)) throw PackedFileDamaged("its compressed data is damaged");
        // No output with all input consumed means nothing is left to flush.
        if (output.pos == 0) break;
        // hint changes only when output came, so a final empty call does not overwrite it.
        hint = more;
        if (output.pos > header.size - total) throw PackedFileDamaged("it is longer than it says");
        total += output.pos;
        digest.Update(out.data(), output.pos);
        take(std::string_view(out.data(), output.pos));
    }
    // A nonzero hint means the last frame stopped mid-way. Frames that end cleanly but give fewer
    // bytes than the header says fail on total instead.
    if (hint != 0 || total != header.size) throw PackedFileDamaged("it is cut short");
    // Checked only after take has seen every byte, which is why callers must not use those bytes
    // until this returns.
    if (digest.Digest() != header.digest) throw PackedFileDamaged("it does not match its digest");
}

void UnpackEntry(const ContainerFile& container, const IndexEntry& entry, const PackedTake& take) {
    EntryStream stream = StreamOf(container, entry);
    UnpackFile(ReadFrom(stream), take);
}

std::string UnpackedEntryBytes(const ContainerFile& container, const IndexEntry& entry) {
    std::string bytes;
    UnpackEntry(container, entry, [&bytes](std::string_view more) { bytes.append(more); });
    return bytes;
}

std::uint64_t PackedFileSize(const ContainerFile& container, const IndexEntry& entry) {
    EntryStream stream = StreamOf(container, entry);
    // Only the header is read; nothing after it is decompressed.
    return ReadHeader(ReadFrom(stream)).size;
}

}  // namespace folivra

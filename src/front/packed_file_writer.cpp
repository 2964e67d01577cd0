/*
 * Builds a whole packed file in memory. The header comes from the input's size and full digest,
 * then ZSTD_compress2 writes one zstd frame into space reserved right after it, and the string is
 * trimmed to what was written.
 */
#include <zstd.h>

#include <memory>

#include "packed_file.h"

namespace folivra {

std::string PackBytes(std::string_view bytes, int level) {
    std::string packed = PackedFileHeader(bytes.size(), Sha256Of(bytes));
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(),
                                                                       ZSTD_freeCCtx);
    if (!context) throw Error("out of memory");
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, level);
    // The digest covers every byte: the frame's own checksum would only repeat it.
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 0);
    const std::size_t at = packed.size();
    // compressBound leaves room for the worst case, so the single compress call always has space
    // to finish.
    packed.resize(at + ZSTD_compressBound(bytes.size()));
    const std::size_t n = ZSTD_compress2(context.get(), packed.data() + at, packed.size() - at,
                                         bytes.data(), bytes.size());
    if (ZSTD_isError(n)) throw Error(std::string("zstd: ") + ZSTD_getErrorName(n));
    packed.resize(at + n);
    return packed;
}

}  // namespace folivra

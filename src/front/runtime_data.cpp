#include "runtime_data.h"

#include <zstd.h>

#include <memory>
#include <vector>

#include "container_file.h"
#include "sha256.h"
#include "error.h"
#include "front_messages.h"

namespace folivra {

void ReadRuntimeData(const ContainerFile& container, const IndexEntry& data,
                     const RuntimeManifest& manifest,
                     const std::function<void(std::string_view bytes)>& take) {
    const auto damaged = [] { return Error(std::string(front_messages::kRuntimeDamaged)); };
    container.CheckInStore(data);
    EntryStream stream(
        std::shared_ptr<const ContainerFile>(&container, [](const ContainerFile*) {}), data);
    const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(),
                                                                       ZSTD_freeDCtx);
    if (!context) throw Error("out of memory");
    Sha256 digest;
    const std::string lines = RuntimeFileLines(manifest);
    digest.Update(lines.data(), lines.size());
    std::vector<char> in(ZSTD_DStreamInSize());
    std::vector<char> out(ZSTD_DStreamOutSize());
    std::uint64_t total = 0;
    std::size_t hint = 1;  // 0 once a frame is complete
    for (;;) {
        const std::size_t got = stream.Read(in.data(), in.size());
        if (got == 0) break;
        ZSTD_inBuffer input{in.data(), got, 0};
        while (input.pos < input.size) {
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            hint = ZSTD_decompressStream(context.get(), &output, &input);
            if (ZSTD_isError(hint)) throw damaged();
            if (output.pos > manifest.size - total) throw damaged();  // more than listed
            total += output.pos;
            digest.Update(out.data(), output.pos);
            take(std::string_view(out.data(), output.pos));
        }
    }
    if (hint != 0 || total != manifest.size || digest.HexDigest() != manifest.digest) {
        throw damaged();
    }
}

}  // namespace folivra

#pragma once

#include <functional>
#include <string_view>

#include "runtime_manifest.h"

namespace folivra {

class ContainerFile;
struct IndexEntry;

// Decompresses a runtime's data entry and hands its bytes, in order, to take; checks that they
// are exactly the manifest's files and that the digest matches. Throws
// Error("the reader's runtime in this publication is damaged; ...") otherwise (after take has
// seen some of the bytes: a caller writes them somewhere private until this returns).
void ReadRuntimeData(const ContainerFile& container, const IndexEntry& data,
                     const RuntimeManifest& manifest,
                     const std::function<void(std::string_view bytes)>& take);

}  // namespace folivra

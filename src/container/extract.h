#pragma once

#include <string>
#include <string_view>

#include "memory_stream.h"

namespace folivra {

// Looks the store path up and appends the unscrambled entry to out at its position. True only
// when the entry was found with a size other than 0; otherwise out is untouched. Reads the
// trailer and the index afresh on every call.
bool ExtractEntry(const std::string& exePath, const std::string& storePath, MemoryStream& out);

class ByteSource;
// The same on an open source.
bool ExtractEntry(ByteSource& source, std::string_view storePath, MemoryStream& out);

}  // namespace folivra

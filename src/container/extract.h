#pragma once

#include <string>
#include <string_view>

#include "memory_stream.h"

namespace folivra {

// Looks the store path up and appends the unscrambled entry to out at its position. True only
// when the entry was found with a size other than 0 and, when the publication has a block hash
// list, every block matches it; otherwise out is untouched: a damaged entry reads as a missing
// one (a picture, the skin, a movie, the search index). Gives what a
// fresh read of the trailer and the index would give; the parsed index is kept while the file
// stays the same (see OpenContainer).
bool ExtractEntry(const std::string& exePath, const std::string& storePath, MemoryStream& out);

class ByteSource;
class ContainerFile;
// The same on an open source, read afresh, and on an opened container.
bool ExtractEntry(ByteSource& source, std::string_view storePath, MemoryStream& out);
bool ExtractEntry(const ContainerFile& container, std::string_view storePath, MemoryStream& out);
// The same for the reader's own entry called name (ContainerFile::FindOwn), which ExtractEntry
// never finds.
bool ExtractOwnEntry(const ContainerFile& container, std::string_view name, MemoryStream& out);

}  // namespace folivra

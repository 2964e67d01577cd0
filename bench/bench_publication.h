#pragma once

#include <string>

// The publication the request and extraction benchmarks read: kEntries pages of kEntrySize bytes
// each behind a 200,000-byte program, as folivra-pack would write it.
namespace folivra::bench {

inline constexpr int kEntries = 10000;
inline constexpr std::size_t kEntrySize = 2048;

// The store path and the plain bytes of page i.
std::string PageName(int i);
std::string PageContent(int i);

// Writes the publication of every page to path; with blockHashes, followed by their block hash
// list, as folivra-pack writes it.
void WritePublication(const std::string& path, bool blockHashes = false);

}  // namespace folivra::bench

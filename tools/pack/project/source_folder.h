#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace folivra::pack {

// One file of the source folder as it goes into the store.
struct SourceFile {
    std::string storePath;  // in the publication's code page, "/" between folders
    std::filesystem::path file;
    std::uintmax_t size = 0;
};

// What becomes of an item that is neither a file, a folder nor a link (a socket, a pipe): pack
// refuses it, check passes over it.
enum class OtherItems { Refuse, Skip };

struct SourceFiles {
    std::vector<SourceFile> files;
    std::size_t hiddenSkipped = 0;  // files and folders passed over for a name beginning with "."
};

// Every file under sourceDir except the excluded ones (the project's own files) and hidden ones
// (a name beginning with ".", such as .git or .DS_Store, with everything inside), sorted by store
// path bytes so that the same folder always gives the same publication. A link to a file inside
// the folder is packed as that file's copy under the link's name. Throws Error for a link that
// leads nowhere, leaves the folder, or names a folder (the source folder itself included), for a
// name StorePathOf refuses, and for any other item, or a link to one, unless others is Skip.
SourceFiles CollectSourceFiles(const std::filesystem::path& sourceDir,
                               const std::vector<std::filesystem::path>& excluded,
                               OtherItems others);

// The store path of a relative UTF-8 path with "/" between folders, in the publication's code
// page. Throws Error for "|", a control character, a character the code page cannot hold, "?"
// or "#", and a name in the reserved folder (reserved_names.h).
std::string StorePathOf(const std::string& relativeUtf8);

// The base path written into the trailer: the text in the code page, ending in a separator unless
// empty. Throws Error for "|", a control character, a character the code page cannot hold, or
// more than 255 bytes.
std::string BasePathOf(const std::string& utf8);

// The base path pack writes unless told otherwise: the source folder's own name and a "/". The
// folder's full path would show every reader where the author keeps it (a home folder with the
// user's name), and the reader needs no more than a prefix. Throws as BasePathOf.
std::string DefaultBasePath(const std::filesystem::path& sourceDir);

// Throws Error naming two store paths whose lookup keys under basePath are equal (the reader
// could never reach the second one).
void CheckDistinctKeys(const std::string& basePath, const std::vector<std::string>& storePaths);

}  // namespace folivra::pack

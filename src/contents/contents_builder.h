#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contents_tree.h"

// Making a publication's contents when it is packed: from the author's contents page, or from the
// page list with each page's headings.
namespace folivra {

class SettingsDocument;

// The publication's files by their lookup keys.
class StoreFiles {
  public:
    // storePaths must outlive this.
    explicit StoreFiles(const std::vector<std::string>& storePaths);
    // The store path of the file with this path's key (one of storePaths), or nullptr.
    const std::string* Find(std::string_view path) const;

  private:
    std::vector<std::pair<std::string, const std::string*>> byKey_;  // sorted
};

struct ContentsSources {
    const SettingsDocument& settings;  // CONTENTSPAGE, the page list, DIR
    // Every file of the publication by store path, in the code page.
    const std::vector<std::string>& storePaths;
    // The bytes of storePaths[index]; may throw Error.
    std::function<std::string(std::size_t index)> readFile;
};

// Something left out of the contents, told about the file it concerns (store path in the code
// page; the text in UTF-8).
struct ContentsWarning {
    std::string storePath;
    std::string text;
};

struct BuiltContents {
    ContentsTree tree;
    std::vector<ContentsWarning> warnings;
};

// The contents as the reader shows them, within the limits of contents_tree.h; every entry opens
// a file of the publication or groups entries that do. Errors reading a file propagate.
BuiltContents BuildContents(const ContentsSources& sources);

// How a link of a contents page at pageStorePath resolves among the publication's files: to the
// store path of a file (with "#" and the fragment as written), outside the publication, or to no
// file of it.
struct ResolvedLink {
    enum class Kind { Inside, Outside, Nowhere };
    Kind kind = Kind::Nowhere;
    std::string target;
};
ResolvedLink ResolveContentsLink(std::string_view href, std::string_view pageStorePath,
                                 const StoreFiles& files);

}  // namespace folivra

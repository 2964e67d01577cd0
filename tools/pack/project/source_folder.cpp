/*
 * Turns a source folder into the entries pack stores, and checks the names that go into the index.
 * CollectSourceFiles walks the canonical folder and skips excluded and hidden items. It follows
 * links only to regular files inside the folder and gives each file its store path through
 * StorePathOf. StorePathOf applies CheckWritable, then URL and reserved-folder rules, and converts
 * to the code page. BasePathOf and DefaultBasePath hold the base path to the same name rules.
 * CheckDistinctKeys finds store paths whose lookup keys under the base path are equal.
 */
#include "source_folder.h"

#include <algorithm>
#include <map>

#include "code_page.h"
#include "error.h"
#include "file_index.h"
#include "pack_messages.h"
#include "reserved_names.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

// Inside means a relative path that neither starts with ".." nor is ".": for folder "/s", "/s/a/b"
// is inside, while "/t/x" (giving "../t/x") and "/s" itself are not. An empty result, when no
// relative path exists, also counts as outside.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Names go into the index as "<key>|<size>" lines, so a bar or a line break would break it.
void CheckWritable(const std::string& utf8, const std::string& what) {
    // The bar is tested first, then control characters, then the code page, so a name with several
    // faults is reported for the first.
    if (utf8.find('|') != std::string::npos) {
        throw Error(messages::NameHasBar(what, utf8));
    }
    const bool control = std::any_of(utf8.begin(), utf8.end(), [](char c) {
        // The cast keeps bytes of 0x80 and above, which are parts of UTF-8 characters, from
        // reading as negative and counting as control characters.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control) throw Error(messages::NameHasControlCharacter(what, utf8));
    if (!CanEncode(utf8)) {
        throw Error(messages::NameOutsideCodePage(what, utf8, kDefaultCodePage));
    }
}

// What a link's target is, for a message, when it is neither a file nor a folder.
std::string_view KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::fifo:
            return "a named pipe (FIFO)";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        default:
            return "something other than a file";
    }
}

// The store path comes from the link's own place under the folder, while the size is that of file,
// the link's target, so a link is stored as a copy under its own name.
SourceFile Entry(const fs::path& sourceDir, const fs::path& file, const fs::path& link) {
    const std::string relative = link.lexically_relative(sourceDir).generic_string();
    return {StorePathOf(relative), file, fs::file_size(file)};
}

}  // namespace

// A page asks for a file by URL, where "?" starts a query and "#" a fragment: a file whose name
// holds either could never be asked for. The reserved folder is the reader's own.
std::string StorePathOf(const std::string& relativeUtf8) {
    CheckWritable(relativeUtf8, "the file name");
    // Tested after CheckWritable, on the UTF-8 text.
    if (relativeUtf8.find_first_of("?#") != std::string::npos) {
        throw Error(messages::StorePathHasUrlMark(relativeUtf8));
    }
    if (IsReservedStoreName(relativeUtf8)) {
        throw Error(messages::NameInReservedFolder(relativeUtf8, kReservedFolder));
    }
    // Conversion comes last, once every rule has passed.
    return Utf8ToAnsi(relativeUtf8);
}

std::string BasePathOf(const std::string& utf8) {
    CheckWritable(utf8, "the base path");
    std::string base = Utf8ToAnsi(utf8);
    // A backslash also counts as a separator: "book" becomes "book/", while "book\" and "" stay as
    // they are.
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    // The limit applies to code-page bytes after the separator is added, so a 255-byte name plus
    // "/" is refused.
    if (base.size() > 255) {
        throw Error(messages::BasePathTooLongForPack(utf8));
    }
    return base;
}

std::string DefaultBasePath(const fs::path& sourceDir) {
    // canonical resolves "." or a path ending in a separator into a real last component: "." in
    // /home/x/book gives "book/".
    return BasePathOf(fs::canonical(sourceDir).filename().string());
}

SourceFiles CollectSourceFiles(const fs::path& sourceDir, const std::vector<fs::path>& excluded,
                               OtherItems others) {
    const fs::path root = fs::canonical(sourceDir);
    SourceFiles collected;
    std::vector<SourceFile>& files = collected.files;
    // recursive_directory_iterator does not follow links to folders by default; such links are
    // refused below instead.
    for (auto item = fs::recursive_directory_iterator(root); item != fs::end(item); ++item) {
        const fs::path& path = item->path();
        // An exact path comparison, so excluded paths must be given under the canonical root, as
        // the iterator yields them.
        if (std::find(excluded.begin(), excluded.end(), path) != excluded.end()) continue;
        if (path.filename().string().starts_with('.')) {
            ++collected.hiddenSkipped;
            // A hidden folder counts once and is not entered, so nothing inside it is visited or
            // counted.
            item.disable_recursion_pending();
            continue;
        }
        const std::string shown = path.lexically_relative(root).generic_string();
        // is_symlink comes before is_directory and is_regular_file, since those follow the link
        // and would hide it.
        if (item->is_symlink()) {
            std::error_code error;
            // The error form returns an error for a dangling link or a link loop instead of
            // throwing.
            const fs::path target = fs::canonical(path, error);
            if (error) throw Error(messages::LinkLeadsNowhere(shown));
            if (target == root) throw Error(messages::LinkNamesSourceFolder(shown));
            if (!IsInside(target, root)) {
                throw Error(messages::LinkLeadsOutside(shown));
            }
            // The status of the resolved target decides: a folder is refused, a regular file is
            // kept, and anything else depends on others.
            const fs::file_type type = fs::status(target).type();
            if (type == fs::file_type::directory) throw Error(messages::LinkNamesFolder(shown));
            if (type == fs::file_type::regular) {
                files.push_back(Entry(root, target, path));
            } else if (others == OtherItems::Refuse) {
                throw Error(messages::LinkNamesSpecialFile(shown, KindOf(type)));
            }
        } else if (item->is_directory()) {
            // A folder itself gives no entry; the iterator descends into it.
            continue;
        } else if (item->is_regular_file()) {
            files.push_back(Entry(root, path, path));
        } else if (others == OtherItems::Refuse) {
            throw Error(messages::NotARegularFile(shown));
        }
    }
    // Sorting by the store path bytes makes the order independent of the order in which the
    // iterator visits items.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.storePath < b.storePath; });
    return collected;
}

void CheckDistinctKeys(const std::string& basePath, const std::vector<std::string>& storePaths) {
    std::map<std::string, const std::string*> seen;
    for (const std::string& storePath : storePaths) {
        // emplace adds nothing when the key is already present, and it then points to the earlier
        // store path, so both names appear in the message. The pointers stay valid because
        // storePaths is not changed here.
        const auto [it, added] = seen.emplace(LookupKey(basePath, storePath), &storePath);
        if (!added) {
            throw Error(
                messages::SameNameIgnoringCase(AnsiToUtf8(*it->second), AnsiToUtf8(storePath)));
        }
    }
}

}  // namespace folivra::pack

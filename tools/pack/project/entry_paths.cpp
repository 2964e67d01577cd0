/*
 * Turns a publication's lookup keys into the folder and file names that extract --all writes, and
 * plans every rename before anything is written. EntryPathComponents strips the key prefix and
 * splits the rest at "/", refusing any component that could climb out of the target folder.
 * PlanExtraction runs it on every key, and a first pass gathers each folder that some entry needs
 * and each entry's natural path. A second pass then hands out paths in key order, numbering an
 * entry that meets an earlier file or a needed folder. ShownKey renders keys for the clash
 * messages.
 */
#include "entry_paths.h"

#include <cstdio>
#include <map>
#include <set>

#include "code_page.h"
#include "error.h"
#include "pack_messages.h"

namespace folivra::pack {

namespace {

// Joins only the first count components, so Joined(c, n) for n below c.size() is the path of one
// of the entry's folders; a count of 0 gives "".
std::string Joined(const std::vector<std::string>& components, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) path += '/';
        path += components[i];
    }
    return path;
}

// "name~N.ext" for the file name "name.ext"; a leading dot starts no extension.
std::string Numbered(const std::string& fileName, int number) {
    // rfind takes the last dot, so "a.tar.gz" with 2 gives "a.tar~2.gz"; ".profile" gives
    // ".profile~2" and "readme" gives "readme~2".
    const std::size_t dot = fileName.rfind('.');
    const std::size_t split = dot == std::string::npos || dot == 0 ? fileName.size() : dot;
    return fileName.substr(0, split) + "~" + std::to_string(number) + fileName.substr(split);
}

}  // namespace

std::vector<std::string> EntryPathComponents(const std::string& key, const std::string& keyPrefix) {
    // A key shorter than the prefix compares unequal too, so it is refused here rather than read
    // past its end.
    if (key.compare(0, keyPrefix.size(), keyPrefix) != 0) {
        throw Error(messages::EntryNotUnderBasePath(AnsiToUtf8(key)));
    }
    std::vector<std::string> components;
    std::size_t start = keyPrefix.size();
    for (;;) {
        // When no "/" is left, end is npos and end - start wraps, but substr clamps to the rest of
        // the key, so the last component is taken whole.
        const std::size_t end = key.find('/', start);
        const std::string component = key.substr(start, end - start);
        // The check runs on the raw key bytes before conversion; a doubled or trailing "/", or a
        // key equal to the prefix, yields an empty component and is refused.
        if (component.empty() || component == "." || component == "..") {
            throw Error(messages::EntryNameLeavesFolder(AnsiToUtf8(key)));
        }
        components.push_back(AnsiToUtf8(component));
        if (end == std::string::npos) return components;
        start = end + 1;
    }
}

ExtractionPlan PlanExtraction(const std::vector<std::string>& keys, const std::string& keyPrefix) {
    ExtractionPlan plan;
    // emplace never replaces, so each folder keeps the index of the first entry that needs it;
    // that entry is named in the message when a file takes the folder's name.
    std::map<std::string, std::size_t> folderOf;  // each folder an entry needs: the first such
    std::set<std::string> natural;                // every entry's own path, clashing or not
    for (std::size_t i = 0; i < keys.size(); ++i) {
        plan.paths.push_back(EntryPathComponents(keys[i], keyPrefix));
        const std::vector<std::string>& components = plan.paths.back();
        // Only the proper prefixes count as folders: for "a/b/c.txt" these are "a" and "a/b".
        for (std::size_t n = 1; n < components.size(); ++n) {
            folderOf.emplace(Joined(components, n), i);
        }
        // A numbered name must also avoid every natural path, including those of later entries, so
        // a rename never takes the name that a later entry would keep.
        natural.insert(Joined(components, components.size()));
    }
    std::map<std::string, std::size_t> fileOf;  // each path given to an entry so far
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::vector<std::string>& components = plan.paths[i];
        const std::string path = Joined(components, components.size());
        const auto folder = folderOf.find(path);
        const auto file = fileOf.find(path);
        // A path that no folder needs and no earlier entry took is kept unchanged. A path that a
        // folder needs is renamed even for the first entry to claim it, which is how the folder
        // keeps its name.
        if (folder == folderOf.end() && file == fileOf.end()) {
            fileOf.emplace(path, i);
            continue;
        }
        const std::string fileName = components.back();
        std::string written;
        // Tries ~2, ~3 and so on. For two entries whose path is "docs/x.txt", the second tries
        // "docs/x~2.txt"; if that is taken or is some entry's natural path, it moves on to
        // "docs/x~3.txt".
        for (int number = 2;; ++number) {
            components.back() = Numbered(fileName, number);
            written = Joined(components, components.size());
            if (!folderOf.count(written) && !fileOf.count(written) && !natural.count(written))
                break;
        }
        fileOf.emplace(written, i);
        // fileOf is a std::map, so its iterators survive the emplace above and file still tells
        // whether an earlier entry holds the path. A file clash names that entry; otherwise the
        // entry that first needed the folder is named.
        const std::size_t first = file != fileOf.end() ? file->second : folder->second;
        const std::string message =
            file != fileOf.end() ? messages::EntriesShareName(ShownKey(keys[first]),
                                                              ShownKey(keys[i]), path, written)
                                 : messages::EntryNamesAFolder(
                                       ShownKey(keys[i]), ShownKey(keys[first]), path, written);
        // Records the earlier entry's key and the renamed entry's key.
        plan.clashes.push_back({message, keys[first], keys[i]});
    }
    return plan;
}

// Converts one byte at a time, which fits the 8-bit code page. Each byte that comes back as U+FFFD
// is written as "\xNN" instead, so keys that would read alike stay apart in messages.
std::string ShownKey(const std::string& key) {
    std::string shown;
    for (const char byte : key) {
        const std::string text = AnsiToUtf8(std::string(1, byte));
        if (text != "\xEF\xBF\xBD") {
            shown += text;
            continue;
        }
        // "\xNN" takes four characters plus the terminating zero.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
        shown += escaped;
    }
    return shown;
}

}  // namespace folivra::pack

/*
 * Turns a runtime's description text into a RuntimeManifest and writes one back. The parser reads
 * it line by line: the first line must be the header, and each later line is chosen by its first
 * word. Any malformed line, path, number or layout throws an Error through Damaged, so a returned
 * manifest has a digest, a size equal to the sum of its files' sizes, and paths that can all be
 * made inside one folder. RuntimeFileLines gives the file lines that Hash in runtime_data.cpp
 * feeds to the digest before the data, so the digest covers the list as well as the bytes.
 */
#include "runtime_manifest.h"

#include <charconv>
#include <limits>
#include <unordered_set>

#include "error.h"

namespace folivra {
namespace {

// Checked before each file is added, so a manifest holds at most this many files.
constexpr std::size_t kMaxFiles = 100000;
// What every file system takes: a name of at most 255 bytes, and a path well within PATH_MAX
// below the folder the runtime goes to.
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxPath = 1024;
// The list of the unpacked files, beside them (runtime_cache.h).
constexpr std::string_view kListName = ".folivra-files";

// Marked noreturn, so callers go on after a failed check as if it passed.
[[noreturn]] void Damaged(std::string_view what) {
    std::string message = "The runtime's description is damaged: ";
    message.append(what);
    message += ".";
    throw Error(message);
}

// The whole text must be digits of base. Empty text, a value past uint64, or trailing characters
// all throw: "12a" stops at 'a' and fails.
std::uint64_t Number(std::string_view text, int base, std::string_view what) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) Damaged(what);
    return value;
}

// The final part is checked too: after it, slash is path.size(), so start passes the size and the
// loop ends. "a//b" fails on its empty part, and "lib/../x" fails on "..".
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

// Each part between slashes, and the final one, may have at most kMaxName bytes.
bool HasLongName(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/', start)) {
        if (slash - start > kMaxName) return true;
        start = slash + 1;
    }
    return path.size() - start > kMaxName;
}

// Only lowercase hex is accepted, so a digest in capitals is rejected.
bool IsHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Every file can be made where the list puts it: no path twice, none where another file needs a
// folder, none in the place of the list of files. Paths are short (SafePath), so the work is
// bounded by the text.
void CheckLayout(const std::vector<RuntimeFile>& files) {
    // These views point into files' strings, which stay unchanged while the check runs.
    std::unordered_set<std::string_view> paths;
    std::unordered_set<std::string_view> folders;
    for (const RuntimeFile& file : files) {
        if (file.path == kListName) Damaged("a file takes the place of the list of files");
        if (!paths.insert(file.path).second) Damaged("two files have the same path");
        if (folders.count(file.path) != 0) Damaged("a file is where another needs a folder");
        const std::string_view path = file.path;
        // Adds each folder above the file: "a/b/c" adds "a" and "a/b".
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
             slash = path.find('/', slash + 1)) {
            folders.insert(path.substr(0, slash));
        }
    }
    for (const std::string_view folder : folders) {
        if (paths.count(folder) != 0) Damaged("a file is where another needs a folder");
    }
}

// The mode is at most 0755, so three octal digits fit in mode. Mode 0755, size 10 and path bin/x
// give "file 0755 10 bin/x\n".
std::string FileLine(const RuntimeFile& file) {
    char mode[8];
    const auto end = std::to_chars(mode, mode + sizeof mode, file.mode, 8).ptr;
    std::string line = "file 0";
    line.append(mode, end);
    line += ' ';
    line += std::to_string(file.size);
    line += ' ';
    line += file.path;
    line += '\n';
    return line;
}

}  // namespace

// A repeated item line replaces the earlier value. A line without a space has an empty value.
RuntimeManifest ParseRuntimeManifest(std::string_view text) {
    RuntimeManifest manifest;
    bool sawHeader = false;
    bool sawSize = false;
    std::uint64_t total = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Text must end with a newline, so a cut-off description is caught here.
        if (end == std::string_view::npos) Damaged("its last line is not ended");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t space = line.find(' ');
        const std::string_view item = line.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (!sawHeader) {
            if (line != "folivra-runtime 1") Damaged("it is not a runtime description");
            sawHeader = true;
        } else if (item == "version") {
            manifest.version = value;
        } else if (item == "qt") {
            manifest.qtVersion = value;
        } else if (item == "glibc") {
            manifest.glibc = value;
        } else if (item == "size") {
            manifest.size = Number(value, 10, "a size is not a number");
            sawSize = true;
        } else if (item == "digest") {
            if (!IsHexDigest(value)) Damaged("the digest is not 64 hexadecimal digits");
            manifest.digest = value;
        } else if (item == "file") {
            const std::size_t a = value.find(' ');
            // The path is everything after the second space, spaces included.
            const std::size_t b = a == std::string_view::npos ? a : value.find(' ', a + 1);
            if (b == std::string_view::npos) Damaged("a file line is incomplete");
            RuntimeFile file;
            const std::uint64_t mode = Number(value.substr(0, a), 8, "a file mode is not octal");
            if (mode > 0777) Damaged("a file mode is not octal");
            // Write bits for group and others are dropped: 0777 becomes 0755.
            file.mode = static_cast<std::uint32_t>(mode) & 0755;
            file.size = Number(value.substr(a + 1, b - a - 1), 10, "a size is not a number");
            file.path = value.substr(b + 1);
            if (!SafePath(file.path)) Damaged("a file's path leaves the runtime's folder");
            if (file.path.size() > kMaxPath || HasLongName(file.path)) {
                Damaged("a file's path is too long");
            }
            // Checked before adding, so total never wraps.
            if (file.size > std::numeric_limits<std::uint64_t>::max() - total) {
                Damaged("the files' sizes do not add up");
            }
            total += file.size;
            if (manifest.files.size() >= kMaxFiles) Damaged("it lists too many files");
            manifest.files.push_back(std::move(file));
        } else {
            Damaged("a line is not understood");
        }
    }
    if (!sawHeader) Damaged("it is empty");
    // Version, qt and glibc may be missing, but the digest may not.
    if (manifest.digest.empty()) Damaged("the digest is missing");
    // A manifest without a size line is rejected even when it lists no files.
    if (!sawSize || total != manifest.size) Damaged("the files' sizes do not add up");
    CheckLayout(manifest.files);
    return manifest;
}

std::string RuntimeFileLines(const RuntimeManifest& manifest) {
    std::string lines;
    for (const RuntimeFile& file : manifest.files) lines += FileLine(file);
    return lines;
}

// Modes come out as parsed, masked, so this text can differ from the one that was read.
std::string FormatRuntimeManifest(const RuntimeManifest& manifest) {
    std::string text = "folivra-runtime 1\n";
    text += "version " + manifest.version + "\n";
    text += "qt " + manifest.qtVersion + "\n";
    text += "glibc " + manifest.glibc + "\n";
    text += "size " + std::to_string(manifest.size) + "\n";
    text += "digest " + manifest.digest + "\n";
    return text + RuntimeFileLines(manifest);
}

}  // namespace folivra

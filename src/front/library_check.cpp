/*
 * Tells, without running a program, whether its shared libraries would be found and are new
 * enough, by reading ELF dynamic sections and resolving them the way the loader does. MappedFile
 * maps each file, and Bounded reads structures out of its bytes with every offset checked.
 * ReadElfFacts gathers the needed names, run path and symbol versions into ElfFacts.
 * CheckLibraries walks the needed libraries breadth first through LD_LIBRARY_PATH, run paths, the
 * loader's cache and standard folders, then compares the versions asked with those defined and
 * fills a LibraryReport. A C library's version comes from its banner or its newest GLIBC_2.N
 * version.
 */
#include "library_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace folivra {
namespace {

// A file's bytes, mapped for reading; empty when it cannot be.
class MappedFile {
  public:
    // A file that cannot be opened, is not regular or is empty leaves the mapping empty. The
    // descriptor is closed either way, because the mapping outlives it.
    explicit MappedFile(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* at = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE,
                            fd, 0);
            if (at != MAP_FAILED) {
                data_ = static_cast<const char*>(at);
                size_ = static_cast<std::size_t>(info.st_size);
            }
        }
        close(fd);
    }
    ~MappedFile() {
        if (data_) munmap(const_cast<char*>(data_), size_);
    }
    // Copying is deleted because each object unmaps its own mapping once, in its destructor.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view Bytes() const { return {data_, size_}; }

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Reads structures out of outside bytes; every read is checked against the end, and a failed
// one leaves the reader failed.
class Bounded {
  public:
    explicit Bounded(std::string_view bytes) : bytes_(bytes) {}
    template <class T>
    bool Read(std::uint64_t offset, T& out) {
        // Testing offset against the size first keeps size minus offset from wrapping. With 10
        // bytes, reading 8 at offset 4 fails because 8 > 6. A failure clears ok_ for good.
        if (offset > bytes_.size() || sizeof(T) > bytes_.size() - offset) return ok_ = false;
        std::memcpy(&out, bytes_.data() + offset, sizeof(T));
        return true;
    }
    // A zero-ended text starting at offset, inside [offset, limit).
    bool Text(std::uint64_t offset, std::uint64_t limit, std::string& out) {
        // The limit is clamped to the bytes. The text counts only when its zero byte lies before
        // the limit, so a string that runs off its table is refused.
        limit = std::min<std::uint64_t>(limit, bytes_.size());
        if (offset >= limit) return ok_ = false;
        const void* zero = std::memchr(bytes_.data() + offset, 0, limit - offset);
        if (!zero) return ok_ = false;
        out.assign(bytes_.data() + offset, static_cast<const char*>(zero));
        return true;
    }
    bool Ok() const { return ok_; }

  private:
    std::string_view bytes_;
    bool ok_ = true;
};

// What CheckLibraries needs of one object: the DT_NEEDED names in order, the folders it adds to
// the search, the versions it asks of each library, and the versions it defines itself.
struct ElfFacts {
    std::vector<std::string> needed;
    std::vector<std::string> runPath;  // DT_RUNPATH, else DT_RPATH, split at ":"
    std::vector<std::pair<std::string, std::string>> versionsNeeded;  // library, version
    std::set<std::string> versionsDefined;
};

// Only 64-bit little-endian x86-64 objects count. Anything else, scripts included, is treated as
// not ELF.
bool IsElfForThisMachine(std::string_view bytes) {
    Elf64_Ehdr header{};
    Bounded reader(bytes);
    return reader.Read(0, header) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_machine == EM_X86_64;
}

// The facts of an ELF file's dynamic section; false when it is not one for this machine or its
// structures do not hold together.
bool ReadElfFacts(std::string_view bytes, ElfFacts& facts) {
    if (!IsElfForThisMachine(bytes)) return false;
    Bounded reader(bytes);
    Elf64_Ehdr header{};
    // The result is not checked here, because IsElfForThisMachine has just read the same header
    // successfully.
    reader.Read(0, header);
    // Program headers are read at a stride of sizeof(Elf64_Phdr), so any other entry size would
    // misread them. The count cap bounds the loop.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > 1024) return false;
    std::vector<Elf64_Phdr> loads;
    Elf64_Phdr dynamic{};
    bool hasDynamic = false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        if (!reader.Read(header.e_phoff + std::uint64_t{i} * sizeof segment, segment)) return false;
        if (segment.p_type == PT_LOAD) loads.push_back(segment);
        if (segment.p_type == PT_DYNAMIC) {
            dynamic = segment;
            hasDynamic = true;
        }
    }
    // Without PT_DYNAMIC the facts stay empty, and the caller treats the object as needing
    // nothing.
    if (!hasDynamic) return true;  // a static program needs nothing
    // A virtual address, as a file offset.
    auto offsetOf = [&loads](std::uint64_t address, std::uint64_t& offset) {
        // Dynamic entries hold virtual addresses. A PT_LOAD that covers the address within its
        // file bytes turns it into a file offset: address 0x2100 in a load at vaddr 0x2000 and
        // offset 0x1000 gives 0x1100.
        for (const Elf64_Phdr& load : loads) {
            if (address >= load.p_vaddr && address - load.p_vaddr < load.p_filesz) {
                offset = load.p_offset + (address - load.p_vaddr);
                return true;
            }
        }
        return false;
    };
    std::uint64_t strtab = 0, strsz = 0, verneed = 0, verneednum = 0, verdef = 0, verdefnum = 0;
    std::vector<std::uint64_t> neededAt;
    std::uint64_t runPathAt = 0, rPathAt = 0;
    bool hasRunPath = false, hasRPath = false;
    // The entry count comes from the segment's file size, capped at 4096. DT_NULL ends the walk
    // early.
    const std::uint64_t count = std::min<std::uint64_t>(dynamic.p_filesz / sizeof(Elf64_Dyn), 4096);
    for (std::uint64_t i = 0; i < count; ++i) {
        Elf64_Dyn entry{};
        if (!reader.Read(dynamic.p_offset + i * sizeof entry, entry)) return false;
        if (entry.d_tag == DT_NULL) break;
        switch (entry.d_tag) {
            case DT_NEEDED:
                neededAt.push_back(entry.d_un.d_val);
                break;
            case DT_STRTAB:
                strtab = entry.d_un.d_ptr;
                break;
            case DT_STRSZ:
                strsz = entry.d_un.d_val;
                break;
            case DT_RUNPATH:
                runPathAt = entry.d_un.d_val;
                hasRunPath = true;
                break;
            case DT_RPATH:
                rPathAt = entry.d_un.d_val;
                hasRPath = true;
                break;
            case DT_VERNEED:
                verneed = entry.d_un.d_ptr;
                break;
            case DT_VERNEEDNUM:
                verneednum = entry.d_un.d_val;
                break;
            case DT_VERDEF:
                verdef = entry.d_un.d_ptr;
                break;
            case DT_VERDEFNUM:
                verdefnum = entry.d_un.d_val;
                break;
            default:
                break;
        }
    }
    std::uint64_t strings = 0;
    // DT_STRTAB is an address. When no load covers it, no name can be read and the object counts
    // as unreadable.
    if (!offsetOf(strtab, strings)) return false;
    const std::uint64_t stringsEnd = strings + strsz;
    // A string offset must lie inside DT_STRSZ, and its text must end before the table does.
    auto text = [&](std::uint64_t at, std::string& out) {
        return at < strsz && reader.Text(strings + at, stringsEnd, out);
    };
    for (const std::uint64_t at : neededAt) {
        std::string name;
        if (!text(at, name)) return false;
        facts.needed.push_back(name);
    }
    // DT_RUNPATH wins over DT_RPATH when both are present. Empty pieces are dropped, so
    // "$ORIGIN::/opt/lib" gives "$ORIGIN" and "/opt/lib".
    if (hasRunPath || hasRPath) {
        std::string path;
        if (!text(hasRunPath ? runPathAt : rPathAt, path)) return false;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t colon = std::min(path.find(':', start), path.size());
            if (colon > start) facts.runPath.push_back(path.substr(start, colon - start));
            start = colon + 1;
        }
    }
    std::uint64_t at = 0;
    // Each Elf64_Verneed names a library and chains Elf64_Vernaux entries, the first at vn_aux
    // from itself and each next at vna_next from the last. vn_next leads to the next library, and
    // zero ends either chain. Both counts are capped at 4096.
    if (verneednum > 0 && offsetOf(verneed, at)) {
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(verneednum, 4096); ++i) {
            Elf64_Verneed need{};
            if (!reader.Read(at, need)) return false;
            std::string library;
            if (!text(need.vn_file, library)) return false;
            std::uint64_t auxAt = at + need.vn_aux;
            for (unsigned j = 0; j < std::min<unsigned>(need.vn_cnt, 4096); ++j) {
                Elf64_Vernaux aux{};
                std::string version;
                if (!reader.Read(auxAt, aux) || !text(aux.vna_name, version)) return false;
                facts.versionsNeeded.emplace_back(library, version);
                if (aux.vna_next == 0) break;
                auxAt += aux.vna_next;
            }
            if (need.vn_next == 0) break;
            at += need.vn_next;
        }
    }
    // Definitions are walked the same way, but only each definition's first Verdaux, which holds
    // its name, is read. offsetOf sets at afresh on success.
    if (verdefnum > 0 && offsetOf(verdef, at)) {
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(verdefnum, 4096); ++i) {
            Elf64_Verdef def{};
            Elf64_Verdaux aux{};
            std::string version;
            if (!reader.Read(at, def) || !reader.Read(at + def.vd_aux, aux) ||
                !text(aux.vda_name, version)) {
                return false;
            }
            facts.versionsDefined.insert(version);
            if (def.vd_next == 0) break;
            at += def.vd_next;
        }
    }
    // False if any bounded read failed along the way.
    return reader.Ok();
}

// The loader's cache, /etc/ld.so.cache: soname to path for this machine's libraries.
std::map<std::string, std::string> LoaderCache() {
    std::map<std::string, std::string> paths;
    const MappedFile file("/etc/ld.so.cache");
    const std::string_view bytes = file.Bytes();
    Bounded reader(bytes);
    std::uint64_t start = 0;
    // An older cache begins with the old format, the new one behind it.
    if (bytes.substr(0, 11) == "ld.so-1.7.0") {
        std::uint32_t oldCount = 0;
        if (!reader.Read(12, oldCount)) return paths;
        start = (16 + std::uint64_t{oldCount} * 12 + 7) & ~std::uint64_t{7};
    }
    // Without the new format's magic the cache counts as empty, so lookups fall through to the
    // standard folders.
    if (bytes.substr(start, 20) != std::string_view("glibc-ld.so.cache1.1", 20)) return paths;
    std::uint32_t count = 0;
    if (!reader.Read(start + 20, count)) return paths;
    // Entries are 24 bytes each, matching the struct, and begin 48 bytes past the new part's
    // start. The count is capped at 1 << 20, and a read past the end stops the loop.
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, 1u << 20); ++i) {
        struct {
            std::int32_t flags;
            std::uint32_t key, value, osVersion;
            std::uint64_t hwcap;
        } entry{};
        if (!reader.Read(start + 48 + std::uint64_t{i} * 24, entry)) break;
        // x86-64 libraries of the C library's kind.
        if ((entry.flags & 0xFF) != 3 || (entry.flags & 0xFF00) != 0x0300) continue;
        std::string key, value;
        // Key and value are offsets from the new part's start. An entry whose text cannot be read
        // is skipped.
        if (!reader.Text(start + entry.key, bytes.size(), key) ||
            !reader.Text(start + entry.value, bytes.size(), value)) {
            continue;
        }
        paths.emplace(std::move(key), std::move(value));  // the first one wins, as in the loader
    }
    return paths;
}

std::vector<std::string> SplitPathList(const char* list) {
    std::vector<std::string> folders;
    if (!list) return folders;
    const std::string text(list);
    std::size_t start = 0;
    // Splits at ':' or ';' and drops empty pieces, so "a::b;c" gives a, b and c.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(":;", start), text.size());
        if (end > start) folders.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// Replaces one occurrence of each spelling with the folder of the object that asks.
std::string ReplaceOrigin(std::string folder, const std::string& origin) {
    for (const char* name : {"${ORIGIN}", "$ORIGIN"}) {
        const std::size_t at = folder.find(name);
        if (at != std::string::npos) folder.replace(at, std::strlen(name), origin);
    }
    return folder;
}

// The version number of a "GLIBC_2.N" version, for comparing; -1 for another name.
int GlibcMinor(const std::string& version) {
    // "GLIBC_2.34" gives 34, "GLIBC_2.2.5" gives 2 because atoi stops at the second dot, and
    // "GLIBC_PRIVATE" gives -1.
    if (version.rfind("GLIBC_2.", 0) != 0) return -1;
    const std::string rest = version.substr(8);
    if (rest.empty() || rest.find_first_not_of("0123456789.") != std::string::npos) return -1;
    return std::atoi(rest.c_str());
}

// The version of the GNU C library whose bytes these are, "2.N", from its own banner ("GNU C
// Library (...) stable release version 2.31."): the newest symbol version it defines can be older
// than the library (2.31 defines none newer than GLIBC_2.30). Empty when there is no banner.
std::string BannerVersion(std::string_view bytes) {
    constexpr std::string_view kMark = "release version 2.";
    // Each occurrence of the mark is tried until one is followed by a digit. At most four digits
    // are taken, and the result starts two characters back so that it includes "2.": "version
    // 2.31." gives "2.31".
    for (std::size_t at = bytes.find(kMark); at != std::string_view::npos;
         at = bytes.find(kMark, at + 1)) {
        std::size_t end = at + kMark.size();
        while (end < bytes.size() && end - at < kMark.size() + 4 && bytes[end] >= '0' &&
               bytes[end] <= '9') {
            ++end;
        }
        if (end > at + kMark.size())
            return std::string(bytes.substr(at + kMark.size() - 2, end - at - kMark.size() + 2));
    }
    return {};
}

// Searched last and in this order, after LD_LIBRARY_PATH, the run path and the loader's cache.
const char* const kStandardFolders[] = {"/lib/x86_64-linux-gnu",
                                        "/usr/lib/x86_64-linux-gnu",
                                        "/lib64",
                                        "/usr/lib64",
                                        "/lib",
                                        "/usr/lib"};

}  // namespace

std::string CLibraryVersion(std::string_view library) {
    // The banner is preferred. Otherwise the newest GLIBC_2.N version the library defines is
    // returned as "2.N", and the result is empty when neither is found.
    if (std::string version = BannerVersion(library); !version.empty()) return version;
    ElfFacts facts;
    int newest = -1;
    if (ReadElfFacts(library, facts)) {
        for (const std::string& version : facts.versionsDefined) {
            newest = std::max(newest, GlibcMinor(version));
        }
    }
    return newest >= 0 ? "2." + std::to_string(newest) : std::string();
}

std::string SystemCLibraryVersion() {
    std::vector<std::string> candidates;
    const std::map<std::string, std::string> cache = LoaderCache();
    // The cache's path is tried before the standard folders. The first candidate that is x86-64
    // ELF decides, even if its version comes out empty.
    if (const auto it = cache.find("libc.so.6"); it != cache.end())
        candidates.push_back(it->second);
    for (const char* folder : kStandardFolders)
        candidates.push_back(std::string(folder) + "/libc.so.6");
    for (const std::string& candidate : candidates) {
        const MappedFile file(candidate);
        if (!IsElfForThisMachine(file.Bytes())) continue;
        return CLibraryVersion(file.Bytes());
    }
    return {};
}

bool OlderCLibrary(const std::string& version, const std::string& than) {
    // Both sides get the GLIBC_ prefix so GlibcMinor can read them: "2.31" against "2.34" compares
    // 31 with 34 and counts as older. An empty or unreadable version gives -1, which is older than
    // any readable one.
    return GlibcMinor("GLIBC_" + version) < GlibcMinor("GLIBC_" + than);
}

LibraryReport CheckLibraries(std::string_view program) {
    LibraryReport report;
    ElfFacts programFacts;
    // A program that is not x86-64 ELF, such as a script, gets an empty report.
    if (!ReadElfFacts(program, programFacts)) return report;
    const std::vector<std::string> libraryPath = SplitPathList(std::getenv("LD_LIBRARY_PATH"));
    const std::map<std::string, std::string> cache = LoaderCache();

    struct Found {
        std::string path;
        std::unique_ptr<MappedFile> file;
        ElfFacts facts;
    };
    // std::map keeps its nodes in place, so the pointers to facts queued below stay valid while
    // more libraries are added.
    std::map<std::string, Found> found;  // by soname
    std::set<std::string> missing;
    // Looks a library up as the loader does for an object with the given run path and origin.
    auto locate = [&](const std::string& name, const std::vector<std::string>& runPath,
                      const std::string& origin) -> bool {
        std::vector<std::string> candidates;
        // A name with a slash is taken as a path. Otherwise the candidates follow the loader's
        // order: LD_LIBRARY_PATH, the asking object's run path with its origin filled in, the
        // cache, then the standard folders. The first candidate that maps and reads as x86-64 ELF
        // is kept.
        if (name.find('/') != std::string::npos) {
            candidates.push_back(name);
        } else {
            for (const std::string& folder : libraryPath) candidates.push_back(folder + "/" + name);
            for (const std::string& folder : runPath) {
                candidates.push_back(ReplaceOrigin(folder, origin) + "/" + name);
            }
            if (const auto it = cache.find(name); it != cache.end())
                candidates.push_back(it->second);
            for (const char* folder : kStandardFolders)
                candidates.push_back(std::string(folder) + "/" + name);
        }
        for (const std::string& candidate : candidates) {
            auto file = std::make_unique<MappedFile>(candidate);
            ElfFacts facts;
            if (file->Bytes().empty() || !ReadElfFacts(file->Bytes(), facts)) continue;
            found.emplace(name, Found{candidate, std::move(file), std::move(facts)});
            return true;
        }
        return false;
    };

    std::deque<std::pair<std::string, const ElfFacts*>> queue;  // soname, the object asking
    std::deque<std::string> origins;
    std::set<std::string> asked;
    auto ask = [&](const ElfFacts& facts, const std::string& origin) {
        for (const std::string& name : facts.needed) {
            // Each soname is looked up once, through the run path and origin of the first object
            // that needs it. Later requests for the same name are dropped.
            if (asked.insert(name).second) {
                queue.emplace_back(name, &facts);
                origins.push_back(origin);
            }
        }
    };
    // The program is only bytes here and has no folder, so its origin is taken as "/".
    ask(programFacts, "/");
    while (!queue.empty()) {
        const auto [name, asking] = queue.front();
        const std::string origin = origins.front();
        queue.pop_front();
        origins.pop_front();
        // A library that cannot be found goes to missing. A found one queues its own needs with
        // its folder as origin: /opt/r/lib/libx.so.1 gives /opt/r/lib.
        if (!locate(name, asking->runPath, origin)) {
            report.missing.push_back(name);
            continue;
        }
        const Found& library = found.at(name);
        ask(library.facts, library.path.substr(0, library.path.rfind('/')));
    }

    // Every version an object asks of a library that was found must be defined there.
    int glibcNeeded = -1;
    std::set<std::string> outdated;
    auto checkVersions = [&](const ElfFacts& facts) {
        for (const auto& [library, version] : facts.versionsNeeded) {
            const auto it = found.find(library);
            // Libraries that were not found are already in missing and are skipped. A version the
            // found library defines is satisfied.
            if (it == found.end() || it->second.facts.versionsDefined.count(version)) continue;
            // A version asked of libc.so.6, or named GLIBC_2.N, raises the newest C library
            // needed; any other unmet version marks its library outdated. A program asking
            // GLIBC_2.34 of a libc that defines up to GLIBC_2.31 reports needed "2.34".
            if (library == "libc.so.6" || GlibcMinor(version) >= 0) {
                glibcNeeded = std::max(glibcNeeded, GlibcMinor(version));
            } else {
                outdated.insert(library);
            }
        }
    };
    checkVersions(programFacts);
    // The requests of every loaded library are checked too, not only the program's.
    for (const auto& [name, library] : found) checkVersions(library.facts);
    if (glibcNeeded >= 0) {
        report.glibcNeeded = "2." + std::to_string(glibcNeeded);
        const auto libc = found.find("libc.so.6");
        report.glibcFound = libc != found.end() ? CLibraryVersion(libc->second.file->Bytes()) : "";
        // "unknown" stands where no libc.so.6 was found or its version cannot be told.
        if (report.glibcFound.empty()) report.glibcFound = "unknown";
    }
    report.outdated.assign(outdated.begin(), outdated.end());
    return report;
}

LibraryReport CheckProgramLibraries(const std::string& path) {
    const MappedFile program(path);
    // A path that cannot be mapped gives empty bytes, and so an empty report.
    return CheckLibraries(program.Bytes());
}

LibraryReport CheckProgramsLibraries(const std::vector<std::string>& paths) {
    LibraryReport all;
    const auto add = [](std::vector<std::string>& to, const std::vector<std::string>& items) {
        for (const std::string& item : items) {
            if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
        }
    };
    // Missing and outdated names are merged without duplicates, in first-seen order. The newest C
    // library needed wins, together with the found version from that same program's check.
    for (const std::string& path : paths) {
        const LibraryReport one = CheckProgramLibraries(path);
        add(all.missing, one.missing);
        add(all.outdated, one.outdated);
        if (!one.glibcNeeded.empty() &&
            (all.glibcNeeded.empty() || OlderCLibrary(all.glibcNeeded, one.glibcNeeded))) {
            all.glibcNeeded = one.glibcNeeded;
            all.glibcFound = one.glibcFound;
        }
    }
    return all;
}

}  // namespace folivra

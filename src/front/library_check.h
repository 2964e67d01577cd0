#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether the system's loader would find everything a program needs: the libraries it names,
// and theirs, found as the loader finds them (LD_LIBRARY_PATH, the program's run path, the
// loader's cache, the standard folders), and every symbol version they ask of each other (a C
// library older than the one the program was built with lacks its GLIBC_2.N version).
namespace folivra {

struct LibraryReport {
    std::vector<std::string> missing;  // libraries not found, in the order they were asked for
    // The newest GLIBC_2.N the program and its libraries ask for that the C library lacks, and
    // the newest one it has; both empty when the C library is new enough.
    std::string glibcNeeded;
    std::string glibcFound;
    std::vector<std::string> outdated;  // other libraries that lack a version asked of them
    bool Complete() const { return missing.empty() && glibcNeeded.empty() && outdated.empty(); }
};

// program holds an ELF file's bytes; a program that is not a 64-bit ELF file for this machine
// (a script) is not looked into and gives a complete report.
LibraryReport CheckLibraries(std::string_view program);
// The same for the program file at path, mapped rather than read: only the pages the check
// looks at are touched. A file that cannot be read gives a complete report (running it fails).
LibraryReport CheckProgramLibraries(const std::string& path);
// The reports of several programs in one: each library named once.
LibraryReport CheckProgramsLibraries(const std::vector<std::string>& paths);

// The version of a GNU C library, "2.N", read from its bytes: the library's own version, not the
// newest symbol version it defines. Empty when it is not one.
std::string CLibraryVersion(std::string_view library);
// The version of the C library the system's loader would load; empty when there is none.
std::string SystemCLibraryVersion();
// Whether C library version "2.N" is older than "2.M".
bool OlderCLibrary(const std::string& version, const std::string& than);

}  // namespace folivra

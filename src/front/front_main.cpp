// The publication's front program: the first bytes of every publication. It is linked
// statically and loads no library, so it runs on any x86-64 Linux system; it finds the reader
// in the publication's store, makes sure the system can run it, and hands the publication over.
//
// - A small publication stores the reader program alone: it takes Qt 6 WebEngine from the
//   system. The front program copies it into memory (memfd), checks that the loader would find
//   every library it needs, in versions new enough, and else says what to install, with status
//   127, before the loader could fail with its own message.
// - A portable publication stores the reader's whole runtime: it is unpacked into the user's
//   cache once (runtime_cache.h) and run from there; where the cache cannot be used, into a
//   private temporary folder that is removed when the reader ends.
// The reader gets an open descriptor of the publication and its path (runtime_names.h), and the
// arguments as given; its exit status is the publication's.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_source.h"
#include "container_file.h"
#include "error.h"
#include "extract.h"
#include "front_messages.h"
#include "library_check.h"
#include "memory_stream.h"
#include "messages.h"
#include "packed_file.h"
#include "runtime_cache.h"
#include "runtime_manifest.h"
#include "runtime_names.h"
#include "system_advice.h"
#include "user_environment.h"

extern char** environ;

namespace folivra {
namespace {

constexpr int kCannotRun = 127;
// A publication whose reader or runtime is damaged, or that is cut short or damaged where every
// start reads it (sysexits' EX_DATAERR): nothing of it ran.
constexpr int kDamaged = 65;

// A publication whose trailer or index cannot be read, or whose entries run past its end: most
// often a download or a copy that stopped early. Carries the container's own message.
class IncompletePublication : public Error {
  public:
    using Error::Error;
};

// The container of the publication, once its trailer, its index and the place of every entry
// have been found whole.
std::unique_ptr<const ContainerFile> OpenWhole(const std::string& source) {
    auto file = std::make_shared<FileSource>(source);  // "could not be opened" stays as it is
    try {
        auto container = std::make_unique<const ContainerFile>(std::move(file), source);
        for (const IndexEntry& entry : container->Entries()) container->CheckInStore(entry);
        return container;
    } catch (const Error& error) {
        throw IncompletePublication(error.what());
    }
}

std::string OwnPath() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

enum class Kind { Small, Portable };

// Says on standard error what the system lacks, in the words of the publication's kind: a
// portable one takes only the desktop's base from the system. False when it lacks nothing.
bool ReportMissing(const LibraryReport& report, const std::string& name, Kind kind) {
    if (report.Complete()) return false;
    const KnownSystem system = ThisSystem();
    std::string message;
    if (!report.missing.empty()) {
        message = kind == Kind::Portable
                      ? front_messages::PortableMissingLibraries(
                            Join(report.missing), PackagesOfLibraries(system, report.missing))
                      : front_messages::MissingLibraries(Join(report.missing), SystemName(system),
                                                         SmallPublicationPackages(system));
    } else if (!report.glibcNeeded.empty()) {
        message = front_messages::OldCLibrary(report.glibcNeeded, report.glibcFound);
    } else {
        message = kind == Kind::Portable
                      ? front_messages::PortableOutdatedLibraries(
                            Join(report.outdated), PackagesOfLibraries(system, report.outdated))
                      : front_messages::OutdatedLibraries(Join(report.outdated), SystemName(system),
                                                          SmallPublicationPackages(system));
    }
    std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
    return true;
}

// The reader's environment: the handover of the publication, and what the runtime needs.
void SetHandover(int publication, const std::string& path) {
    setenv(kPublicationDescriptorVariable, std::to_string(publication).c_str(), 1);
    setenv(kPublicationPathVariable, path.c_str(), 1);
}

// The runtime's own C library and its loader (docs/platform.md, "An older C library"): the
// loader's name in the runtime's folder, beside the reader, and the launcher of the web engine's
// helper that starts it through that loader too.
constexpr const char* kLoader = "ld-linux-x86-64.so.2";
constexpr const char* kHelperLauncher = "folivra-helper";

// Whether the reader runs on the runtime's C library: where the system's is older than the one
// the runtime was built with and the runtime carries its own. FOLIVRA_C_LIBRARY=runtime or
// =system overrides the choice.
bool UseRuntimeCLibrary(const RuntimeManifest& manifest, const std::string& system) {
    bool carries = false;
    for (const RuntimeFile& file : manifest.files) carries = carries || file.path == kLoader;
    const char* choice = std::getenv("FOLIVRA_C_LIBRARY");
    if (choice && std::strcmp(choice, "system") == 0) return false;
    if (choice && std::strcmp(choice, "runtime") == 0) return carries;
    return carries && !system.empty() && OlderCLibrary(system, manifest.glibc);
}

// The libraries' search path of a reader that runs on the runtime's C library.
std::string RuntimeLibraryPath(const std::string& runtime) {
    return runtime + "/libc:" + runtime + "/lib";
}

// The program to run and its arguments: the reader itself, or the runtime's loader with the
// reader, the runtime's libraries given to the loader alone (--library-path), so that nothing
// the reader starts inherits them.
struct Command {
    std::string program;
    std::vector<std::string> arguments;
};
Command ReaderCommand(const std::string& runtime, bool runtimeCLibrary, char** argv) {
    Command command{runtime + "/folivra-reader", {}};
    const std::string name = argv[0] ? argv[0] : command.program;
    if (runtimeCLibrary) {
        command.arguments = {
            runtime + "/" + kLoader, "--library-path", RuntimeLibraryPath(runtime), "--argv0", name,
            command.program};
        command.program = command.arguments.front();
    } else {
        command.arguments = {name};
    }
    for (char** argument = argv[0] ? argv + 1 : argv; *argument; ++argument) {
        command.arguments.emplace_back(*argument);
    }
    return command;
}

[[noreturn]] void Execute(const Command& command) {
    std::vector<char*> arguments;
    for (const std::string& argument : command.arguments) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    execv(command.program.c_str(), arguments.data());
    throw Error(front_messages::CannotStart(std::strerror(errno)));
}

// LD_LIBRARY_PATH as the library check needs it, and as the reader's environment gets it: the
// runtime's libraries before the user's own, where the reader runs on the system's C library.
// The user's own value is kept for the programs the reader starts (user_environment.h), as are
// those of the variables below.
void SetLibraryPath(const std::string& runtime, bool runtimeCLibrary, const char* userPath) {
    KeepUserVariable("LD_LIBRARY_PATH");
    // The runtime's loader, which is no library of its folders, is found beside the reader.
    std::string libraries =
        runtimeCLibrary ? RuntimeLibraryPath(runtime) + ":" + runtime : runtime + "/lib";
    if (userPath && *userPath) libraries += ":" + std::string(userPath);
    setenv("LD_LIBRARY_PATH", libraries.c_str(), 1);
}

void SetRuntimeEnvironment(const std::string& runtime, bool runtimeCLibrary) {
    for (const char* name : {"QTWEBENGINEPROCESS_PATH", "QTWEBENGINE_RESOURCES_PATH",
                             "QTWEBENGINE_LOCALES_PATH", "QT_PLUGIN_PATH"}) {
        KeepUserVariable(name);
    }
    setenv("QTWEBENGINEPROCESS_PATH",
           (runtime + "/" + (runtimeCLibrary ? kHelperLauncher : "QtWebEngineProcess")).c_str(), 1);
    setenv("QTWEBENGINE_RESOURCES_PATH", (runtime + "/resources").c_str(), 1);
    setenv("QTWEBENGINE_LOCALES_PATH", (runtime + "/translations/qtwebengine_locales").c_str(), 1);
    // The runtime's qt.conf names its plug-ins; the system's must not mix in.
    unsetenv("QT_PLUGIN_PATH");
    // A system without the X keyboard data gets the runtime's: the web engine aborts without it.
    if (access("/usr/share/X11/xkb/rules/evdev", R_OK) != 0 && !std::getenv("XKB_CONFIG_ROOT")) {
        KeepUserVariable("XKB_CONFIG_ROOT");
        setenv("XKB_CONFIG_ROOT", (runtime + "/xkb").c_str(), 1);
    }
}

// Writes all of bytes to the descriptor.
void WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw Error(front_messages::CannotStart(std::strerror(errno)));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A small publication's reader, decompressed into a memory file of its own whose digest is
// checked as it is written; once whole, the file is sealed, so what runs is what was checked.
// Nothing damaged is ever run: the file is closed with the error.
int RunSmall(const ContainerFile& container, const IndexEntry& reader, int publication,
             const std::string& path, char** argv) {
    const int memory = memfd_create("folivra-reader", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory < 0) throw Error(front_messages::CannotStart(std::strerror(errno)));
    std::size_t size = 0;
    try {
        UnpackEntry(container, reader, [&](std::string_view bytes) {
            WriteAll(memory, bytes);
            size += bytes.size();
        });
    } catch (const PackedFileDamaged&) {
        close(memory);
        throw PackedFileDamaged(std::string(front_messages::kReaderDamaged));
    } catch (...) {
        close(memory);
        throw;
    }
    fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    void* bytes = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, memory, 0) : nullptr;
    if (bytes == MAP_FAILED) throw Error(front_messages::CannotStart(std::strerror(errno)));
    const std::string_view program(static_cast<const char*>(bytes), size);
    // A script is run through its interpreter, which reads it by name: its descriptor stays open.
    if (program.starts_with("#!")) fcntl(memory, F_SETFD, 0);
    const bool missing = ReportMissing(CheckLibraries(program), path, Kind::Small);
    if (bytes) munmap(bytes, size);
    if (missing) return kCannotRun;
    SetHandover(publication, path);
    fexecve(memory, argv, environ);
    throw Error(front_messages::CannotStart(std::strerror(errno)));
}

pid_t child = 0;
void PassOn(int signal) {
    if (child > 0) kill(child, signal);
}

// Runs the reader and waits for it, then removes the folder; the reader's status is returned.
int RunAndRemove(const Command& command, const std::string& folder) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, PassOn);
    child = fork();
    if (child == 0) {
        try {
            Execute(command);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        _exit(kCannotRun);
    }
    int status = 0;
    if (child > 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    RemoveTree(folder);
    if (child < 0) return kCannotRun;
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// The runtime unpacked into a fresh private folder for this run: in ${TMPDIR:-/tmp}, else in
// $XDG_RUNTIME_DIR, else in /tmp, below folders no other user can change, on a file system that
// lets programs run and has room for it.
std::string TemporaryRuntime(const ContainerFile& container, const IndexEntry& data,
                             const RuntimeManifest& manifest) {
    std::vector<std::string> places;
    const char* tmp = std::getenv("TMPDIR");
    places.emplace_back(tmp && tmp[0] == '/' ? tmp : "/tmp");
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') {
        places.emplace_back(run);
    }
    if (places.front() != "/tmp") places.emplace_back("/tmp");
    for (const std::string& candidate : places) {
        // Only where no other user could swap a folder between the unpacking and the start.
        std::string place;
        try {
            place = FolderOthersCannotChange(candidate);
        } catch (const CacheUnusable&) {
            continue;
        }
        if (!RunsPrograms(place)) continue;
        std::string folder = place + "/folivra-runtime-XXXXXX";
        if (!mkdtemp(folder.data())) continue;
        try {
            UnpackRuntime(container, data, manifest, folder);
            return folder;
        } catch (const CacheUnusable&) {
            RemoveTree(folder);
        } catch (...) {
            RemoveTree(folder);
            throw;
        }
    }
    throw Error(std::string(front_messages::kNoPlaceForRuntime));
}

int RunPortable(const ContainerFile& container, int publication, const std::string& path,
                char** argv) {
    MemoryStream text;
    ExtractOwnEntry(container, RuntimeEntryName(kManifestEntry), text);
    const RuntimeManifest manifest = ParseRuntimeManifest(text.Bytes());
    const std::optional<IndexEntry> data = container.FindOwn(RuntimeEntryName(kFilesEntry));
    if (!data) throw PackedFileDamaged(std::string(front_messages::kRuntimeDamaged));

    // Checked before anything is unpacked: a C library older than the runtime's cannot run it,
    // unless the runtime carries its own.
    const std::string system = SystemCLibraryVersion();
    const bool runtimeCLibrary = UseRuntimeCLibrary(manifest, system);
    if (!runtimeCLibrary && !system.empty() && OlderCLibrary(system, manifest.glibc)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(),
                     front_messages::OldCLibrary(manifest.glibc, system).c_str());
        return kCannotRun;
    }

    std::string runtime;
    std::string temporary;            // a private folder for this run only
    std::optional<HeldRuntime> held;  // held until the reader ends
    try {
        held.emplace(CachedRuntime(container, *data, manifest));
        runtime = held->Folder();
    } catch (const CacheUnusable&) {
        temporary = TemporaryRuntime(container, *data, manifest);
        runtime = temporary;
    }
    SetRuntimeEnvironment(runtime, runtimeCLibrary);
    // The reader, the web engine's helper and the window system's plug-in, without which no
    // window opens; the other plug-ins only lose their formats or printing. They are looked up
    // as the loader that runs them will.
    const char* userPath = std::getenv("LD_LIBRARY_PATH");
    const std::string userLibraries = userPath ? userPath : "";
    SetLibraryPath(runtime, runtimeCLibrary, userPath ? userLibraries.c_str() : nullptr);
    const LibraryReport report =
        CheckProgramsLibraries({runtime + "/folivra-reader", runtime + "/QtWebEngineProcess",
                                runtime + "/plugins/platforms/libqxcb.so"});
    if (ReportMissing(report, path, Kind::Portable)) {
        if (!temporary.empty()) RemoveTree(temporary);
        return kCannotRun;
    }
    // The user's own again: the runtime's loader gets the libraries by itself.
    if (runtimeCLibrary && userPath) setenv("LD_LIBRARY_PATH", userLibraries.c_str(), 1);
    if (runtimeCLibrary && !userPath) unsetenv("LD_LIBRARY_PATH");
    SetHandover(publication, path);
    if (held) setenv(kRuntimeHoldVariable, std::to_string(held->Descriptor()).c_str(), 1);
    const Command command = ReaderCommand(runtime, runtimeCLibrary, argv);
    if (!temporary.empty()) return RunAndRemove(command, temporary);
    Execute(command);
}

// The container's own message, then the sentence that says what to do.
int ReportIncomplete(const char* name, const char* message) {
    std::fprintf(stderr, "%s: %s\n%s: %s\n", name, message, name,
                 std::string(front_messages::kIncomplete).c_str());
    return kDamaged;
}

int Run(char** argv) {
    const std::string path = OwnPath();
    // Handed over to the reader: it stays open across exec.
    const int publication = open("/proc/self/exe", O_RDONLY);
    if (publication < 0) throw Error(messages::CouldNotBeOpened(path));
    const std::string source = "/proc/self/fd/" + std::to_string(publication);
    const std::unique_ptr<const ContainerFile> opened = OpenWhole(source);
    const ContainerFile& container = *opened;
    if (container.FindOwn(RuntimeEntryName(kManifestEntry))) {
        return RunPortable(container, publication, path, argv);
    }
    if (const auto reader = container.FindOwn(RuntimeEntryName(kReaderEntry))) {
        return RunSmall(container, *reader, publication, path, argv);
    }
    throw Error(std::string(front_messages::kNoReader));
}

}  // namespace
}  // namespace folivra

int main(int, char** argv) {
    const char* name = argv[0] ? argv[0] : "folivra";
    try {
        return folivra::Run(argv);
    } catch (const folivra::PackedFileDamaged& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return folivra::kDamaged;
    } catch (const folivra::IncompletePublication& error) {
        return folivra::ReportIncomplete(name, error.what());
    } catch (const folivra::DamagedEntry& error) {  // the reader or its runtime, as it unpacks
        return folivra::ReportIncomplete(name, error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return folivra::kCannotRun;
    }
}

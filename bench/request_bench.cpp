// One request for a 2 KiB page in a publication of 10,000 entries, through TProtocol (Start, then
// Read until done) with the container's index kept and the entries' bytes never cached, beside
// the same file read from a plain folder and from a stored ZIP archive read with libzip (kept
// open, as a reader of one would keep it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "container_file.h"
#include "content_scheme.h"
#include "file_index.h"
#include "protocol.h"
#include "scrambler.h"
#include "trailer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 10000;
constexpr std::size_t kEntrySize = 2048;
constexpr const char* kBasePath = "C:\\Publications\\Course\\";

std::string Name(int i) {
    return "pages/page" + std::to_string(i) + ".htm";
}

std::string Content(int i) {
    return std::string(kEntrySize, static_cast<char>('a' + i % 26));
}

std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    folivra::Scramble(data, data, bytes.size(), folivra::scrambler::kInitialKey);
    return bytes;
}

// The three stores of the same 10,000 files, written once per run.
struct Stores {
    fs::path root =
        fs::temp_directory_path() / ("folivra-request-bench-" + std::to_string(getpid()));
    std::string container = (root / "publication").string();
    fs::path folder = root / "folder";
    std::string zip = (root / "site.zip").string();

    Stores() {
        fs::create_directories(folder / "pages");
        const std::string program(200'000, 'P');
        std::string index;
        for (int i = 0; i < kEntries; ++i) {
            index +=
                folivra::LookupKey(kBasePath, Name(i)) + "|" + std::to_string(kEntrySize) + "\r\n";
        }
        std::ofstream out(container, std::ios::binary | std::ios::trunc);
        out << program << Scrambled(index);
        for (int i = 0; i < kEntries; ++i) out << Scrambled(Content(i));
        folivra::TContainerTrailer trailer;
        trailer.StoreOffset = static_cast<std::int32_t>(program.size());
        trailer.IndexSize = static_cast<std::int32_t>(index.size());
        trailer.BasePath = folivra::TContainerTrailer::TextField(kBasePath);
        trailer.Signature = folivra::TContainerTrailer::TextField("Folivra 3.0|BENCH");
        const auto bytes = trailer.Serialize();
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        out.close();

        int error = 0;
        zip_t* archive = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < kEntries; ++i) {
            std::ofstream(folder / Name(i), std::ios::binary) << Content(i);
            const std::string path = (folder / Name(i)).string();
            zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
            const zip_int64_t at = zip_file_add(archive, Name(i).c_str(), source, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
        }
        zip_close(archive);
    }
    ~Stores() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const Stores& TheStores() {
    static const Stores stores;
    return stores;
}

class NullSink : public folivra::IProtocolSink {
  public:
    void ReportData(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void ReportResult(folivra::HResult result, std::uint32_t, std::string_view) override {
        failed = result != folivra::S_OK;
    }
    bool failed = false;
};

void BM_ProtocolRequest(benchmark::State& state) {
    const Stores& stores = TheStores();
    folivra::ProtocolModule().ExePath = stores.container;
    const std::string name = Name(static_cast<int>(state.range(0)));
    const std::u16string url = u"Folivra:" + std::u16string(name.begin(), name.end());
    char buffer[64 * 1024];
    for (auto _ : state) {
        folivra::TProtocol protocol;
        NullSink sink;
        protocol.Start(url, sink);
        std::uint32_t n = 0;
        std::size_t total = 0;
        while (protocol.Read(buffer, sizeof buffer, n) == folivra::E_PENDING && n > 0) total += n;
        total += n;
        if (sink.failed || total != kEntrySize) state.SkipWithError("wrong response");
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ProtocolRequest)
    ->Arg(0)
    ->Arg(kEntries / 2)
    ->Arg(kEntries - 1)
    ->Unit(benchmark::kMicrosecond);

// open, read, close: what a reader of a plain folder does for each request.
void BM_PlainFolderFile(benchmark::State& state) {
    const std::string path = (TheStores().folder / Name(static_cast<int>(state.range(0)))).string();
    char buffer[64 * 1024];
    for (auto _ : state) {
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;)
            total += static_cast<std::size_t>(n);
        close(file);
        if (total != kEntrySize) state.SkipWithError("wrong file");
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_PlainFolderFile)
    ->Arg(0)
    ->Arg(kEntries / 2)
    ->Arg(kEntries - 1)
    ->Unit(benchmark::kMicrosecond);

// The archive is opened once; each request finds its file by name and reads it.
void BM_LibzipStoredFile(benchmark::State& state) {
    int error = 0;
    zip_t* archive = zip_open(TheStores().zip.c_str(), ZIP_RDONLY, &error);
    const std::string name = Name(static_cast<int>(state.range(0)));
    char buffer[64 * 1024];
    for (auto _ : state) {
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        std::size_t total = 0;
        for (zip_int64_t n; file && (n = zip_fread(file, buffer, sizeof buffer)) > 0;) {
            total += static_cast<std::size_t>(n);
        }
        if (file) zip_fclose(file);
        if (total != kEntrySize) state.SkipWithError("wrong file");
        benchmark::DoNotOptimize(buffer);
    }
    zip_close(archive);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_LibzipStoredFile)
    ->Arg(0)
    ->Arg(kEntries / 2)
    ->Arg(kEntries - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// One request for a 2 KiB page in a publication of 10,000 entries, beside the same file read
// from a plain folder and from a stored ZIP archive read with libzip, and the same publication
// with its block hash list (the second argument 1: each block is checked the first time it is
// served, as in the reader). Each way does what a real reader of that store does for every
// request:
// - TProtocol: Start, then Read until done. The container's parsed index is kept (as the reader
//   keeps it for the life of the process); the entry's bytes are read from the file with one
//   positioned read and unscrambled every time, never cached. The file's path is looked at again
//   once kPublicationRecheckInterval has passed, as in the reader.
// - Plain folder: open, read until the end, close, as a web server serves a file.
// - libzip: the archive is opened once (its central directory parsed once, like our index); each
//   request finds its file by name, reads it and closes it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_publication.h"
#include "content_scheme.h"
#include "protocol.h"

namespace {

namespace fs = std::filesystem;
using folivra::bench::kEntries;
using folivra::bench::kEntrySize;
using folivra::bench::PageContent;
using folivra::bench::PageName;

// The three stores of the same 10,000 files, written once per run.
struct Stores {
    fs::path root =
        fs::temp_directory_path() / ("folivra-request-bench-" + std::to_string(getpid()));
    std::string container = (root / "publication").string();
    std::string hashed = (root / "hashed").string();
    fs::path folder = root / "folder";
    std::string zip = (root / "site.zip").string();

    Stores() {
        fs::create_directories(folder / "pages");
        folivra::bench::WritePublication(container);
        folivra::bench::WritePublication(hashed, true);
        int error = 0;
        zip_t* archive = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < kEntries; ++i) {
            std::ofstream(folder / PageName(i), std::ios::binary) << PageContent(i);
            const std::string path = (folder / PageName(i)).string();
            zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
            const zip_int64_t at =
                zip_file_add(archive, PageName(i).c_str(), source, ZIP_FL_ENC_UTF_8);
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
    void ReportData(folivra::DataNotice, std::uint32_t, std::uint32_t) override {}
    void ReportResult(folivra::ProtocolResult result, std::uint32_t, std::string_view) override {
        failed = result != folivra::ProtocolResult::Ok;
    }
    bool failed = false;
};

void BM_ProtocolRequest(benchmark::State& state) {
    const Stores& stores = TheStores();
    folivra::ContentSchemeState content(state.range(1) != 0 ? stores.hashed : stores.container);
    const std::string name = PageName(static_cast<int>(state.range(0)));
    const std::u16string url = u"Folivra:" + std::u16string(name.begin(), name.end());
    char buffer[64 * 1024];
    for (auto _ : state) {
        folivra::TProtocol protocol(content);
        NullSink sink;
        protocol.Start(url, sink);
        std::uint32_t n = 0;
        std::size_t total = 0;
        while (protocol.Read(buffer, sizeof buffer, n) == folivra::ProtocolResult::Pending && n > 0)
            total += n;
        total += n;
        if (sink.failed || total != kEntrySize) state.SkipWithError("wrong response");
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ProtocolRequest)
    ->ArgsProduct({{0, kEntries / 2, kEntries - 1}, {0, 1}})
    ->ArgNames({"page", "hashes"})
    ->Unit(benchmark::kMicrosecond);

// open, read, close: what a reader of a plain folder does for each request.
void BM_PlainFolderFile(benchmark::State& state) {
    const std::string path =
        (TheStores().folder / PageName(static_cast<int>(state.range(0)))).string();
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
    const std::string name = PageName(static_cast<int>(state.range(0)));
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

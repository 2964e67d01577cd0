#include <algorithm>
#include <iostream>

#include "arguments.h"
#include "check_report.h"
#include "command_table.h"
#include "commands.h"
#include "pack_messages.h"
#include "pack_source.h"
#include "reader_process.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

// The publication is named after the folder, as a packed one usually is: the reader takes its
// application title from its file name.
std::string PublicationName(const std::string& source) {
    std::error_code error;
    const std::string name = fs::canonical(source, error).filename().string();
    return error || name.empty() ? "publication" : name;
}

}  // namespace

// The author's preview: pack into a private temporary file, show check's report, open it, and
// remove it when the reader ends.
int CommandRun(const std::vector<std::string>& args) {
    return Guarded("run", [&] {
        const auto dashes = std::find(args.begin(), args.end(), "--");
        const Arguments parsed = ParseArguments({args.begin(), dashes}, OptionsOf("run"), 1, 1);
        const std::vector<std::string> readerArgs(dashes == args.end() ? dashes : dashes + 1,
                                                  args.end());
        const PreviewFolder folder;
        const fs::path publication = folder.Path() / PublicationName(parsed.positional[0]);
        const PackedPublication packed = PackSourceFolder(parsed, publication);
        PrintCheckReport(packed.findings, std::cout);
        std::cout << messages::OpeningPublication(publication.filename().string()) << std::endl;
        return RunProgram(publication, readerArgs);
    });
}

}  // namespace folivra::pack

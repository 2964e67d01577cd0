#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "container_file.h"
#include "settings_document.h"
#include "writer.h"

// What `folivra-pack check` reports, and what `folivra-pack pack` refuses without --force: the
// settings document read exactly as the reader reads it at start-up, with every value that would
// stop the start-up (an error) or surprise the author (a warning).
namespace folivra::pack {

enum class Severity { Error, Warning };

struct CheckFinding {
    Severity severity = Severity::Error;
    std::string where;   // the key ("TOOLBARSIZE") or the line ("line 12") the finding is about
    std::string reason;  // one sentence, 8-bit text of the publication's code page
};

// Whether the store holds a non-empty entry under the store path, as the reader's extraction
// finds it (letter case and "\" or "/" aside).
using StoreQuery = std::function<bool(const std::string& storePath)>;

// The query of a publication, and of the files that pack would store under basePath: both look
// the path up in an index (the one pack would write) as the reader does (ParsedIndex::Lookup).
StoreQuery StoreOfPublication(std::shared_ptr<const ContainerFile> container);
StoreQuery StoreOfFiles(const std::string& basePath, const std::vector<WriterEntry>& files);

// Every finding, errors and warnings, in document order of the keys and lines concerned.
// The pack command calls this and refuses to write a publication when HasErrors() is true and
// --force is not given.
std::vector<CheckFinding> CheckSettings(const SettingsDocument& settings,
                                        const StoreQuery& inStore);

bool HasErrors(const std::vector<CheckFinding>& findings);

// "error: TOOLBARSIZE: ..." / "warning: line 12: ..." (8-bit text, as the finding holds it).
std::string FormatFinding(const CheckFinding& finding);

}  // namespace folivra::pack

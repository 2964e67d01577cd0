/*
 * Creates a new project folder for the "new" command. A path that exists but is not an empty
 * folder is refused. The starter files from NewProjectFiles are written with @TITLE@ replaced by a
 * title taken from the folder's name, then a fresh publication id goes into the id file. If any
 * step throws, MakeNewProject removes what it created and rethrows: the folder's contents when it
 * already existed, otherwise the whole folder. CommandNew then prints a message naming the folder,
 * the id and the folder as a shell word.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "error.h"
#include "new_project.h"
#include "output_file.h"
#include "pack_messages.h"
#include "project_files.h"
#include "publication_id.h"
#include "writer.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The path as one word of a shell command line, for the hint after a new project.
std::string ShellWord(const std::string& path) {
    // Only letters, digits and these punctuation marks pass unquoted; an empty path is always
    // quoted, giving ''.
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./-+:@%,=", c);
    });
    if (plain) return path;
    std::string quoted = "'";
    // Inside single quotes a quote is written as '\'' (close, escaped quote, reopen): "it's"
    // becomes 'it'\''s'.
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void RefuseUnlessNewOrEmpty(const fs::path& folder) {
    // symlink_status does not follow links, so a symlink, even one to a folder, is refused as not
    // a folder.
    if (!fs::exists(fs::symlink_status(folder))) return;
    if (!fs::is_directory(fs::symlink_status(folder))) {
        throw Error(messages::ExistsAndIsNotAFolder(folder.string()));
    }
    if (!fs::is_empty(folder)) {
        throw Error(messages::FolderNotEmpty(folder.string()));
    }
}

void WriteProjectFiles(const fs::path& folder) {
    const std::string title = NewProjectTitle(folder);
    for (const auto& [name, bytes] : NewProjectFiles()) {
        std::string text = bytes;
        // Only files whose name ends in ".htm" get the HTML-escaped title; other files receive it
        // as it stands.
        ReplaceAll(text, "@TITLE@", name.ends_with(".htm") ? HtmlEscaped(title) : title);
        const fs::path file = folder / name;
        fs::create_directories(file.parent_path());
        OutputFile out(file);
        out.Stream() << text;
        out.Commit(OutputFile::Mode::Normal);
    }
}

}  // namespace

std::string NewProjectTitle(const fs::path& folder) {
    fs::path path = fs::weakly_canonical(fs::absolute(folder));
    // For "book/" the canonical path ends in a separator, so its filename is empty and the
    // parent's name is used.
    if (path.filename().empty()) path = path.parent_path();  // "book/"
    std::string name = path.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    // Falls back when the name is empty or CanEncode rejects it.
    return name.empty() || !CanEncode(name) ? "New publication" : name;
}

std::string MakeNewProject(const fs::path& folder) {
    RefuseUnlessNewOrEmpty(folder);
    // Recorded after the refusal check and before creation, so the cleanup below knows whether to
    // empty the folder or remove it.
    const bool existed = fs::exists(folder);
    fs::create_directories(folder);
    try {
        WriteProjectFiles(folder);
        const std::string id = NewPublicationId();
        // The id file is written last, after all starter files.
        WriteIdFile(folder / kIdFileName, id);
        return id;
    } catch (...) {
        // The folder was new or empty: whatever is in it now is ours.
        std::error_code ignored;
        if (existed) {
            // The error_code overloads keep the cleanup from throwing, so the original exception
            // is the one rethrown.
            for (const auto& item : fs::directory_iterator(folder, ignored)) {
                fs::remove_all(item.path(), ignored);
            }
        } else {
            fs::remove_all(folder, ignored);
        }
        throw;
    }
}

int CommandNew(const std::vector<std::string>& args) {
    return Guarded("new", [&] {
        const Arguments parsed = ParseArguments(args, OptionsOf("new"), 1, 1);
        const fs::path folder = parsed.positional[0];
        const std::string id = MakeNewProject(folder);
        const std::string word = ShellWord(folder.string());
        std::cout << messages::NewProjectMade(folder.string(), id, word);
        return 0;
    });
}

}  // namespace folivra::pack

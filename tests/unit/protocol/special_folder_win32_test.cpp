/*
 * Checks on Windows where SpecialFolder puts the reader's folders, above all TEMP. Each process
 * gets its own lowered "run-" folder under "folivra" in the folder that TMP and TEMP name, and a
 * later reader clears the folders of readers that have ended. Each test that changes TMP and TEMP
 * makes a TempVariables first, so its destructor puts them back. OtherReader starts the helper
 * program, which prints its TEMP folder and holds it until its input pipe closes, so one test can
 * run several readers at once. Age backdates a folder so the age rule can be met without waiting.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "content_scheme.h"
#include "environment.h"
#include "temporary_file.h"
#include "test_container.h"

namespace folivra {
namespace {

namespace fs = std::filesystem;

// Only ASCII capitals count; bytes outside A to Z never do.
bool HasUpperCase(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Puts TMP and TEMP back as they were.
class TempVariables {
  public:
    // Saves each variable that is set; an unset one stays an empty optional.
    TempVariables() {
        for (int i = 0; i < 2; ++i) {
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
        }
    }
    // Hands each saved value back to testing::SetEnv, an empty optional for a variable that was
    // unset when the object was made.
    ~TempVariables() {
        for (int i = 0; i < 2; ++i) testing::SetEnv(kNames[i], saved_[i]);
    }

  private:
    static constexpr const char* kNames[2] = {"TMP", "TEMP"};
    // Index 0 holds TMP and index 1 TEMP, matching kNames.
    std::optional<std::string> saved_[2];
};

// A folder counts only if it exists, is a directory and is not a reparse point, so a symbolic link
// to a directory is refused even though its attributes carry FILE_ATTRIBUTE_DIRECTORY.
bool IsRealFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Sets a folder's time of last change an hour back, as if its reader had started long ago.
void Age(const std::string& folder) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileA open a directory; the write-attributes
    // right is all SetFileTime needs.
    const HANDLE handle = CreateFileA(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The assertion returns from Age alone, so the calling test goes on with the folder not aged.
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << folder;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    // FILETIME counts 100-nanosecond ticks, so one hour is 3600 × 10,000,000 = 36,000,000,000
    // ticks; going through ULARGE_INTEGER lets the subtraction borrow across the two 32-bit
    // halves.
    time.QuadPart -= 3600ULL * 10000000ULL;
    const FILETIME old{time.LowPart, time.HighPart};
    // Only the last-write time changes; creation and access times are passed as null and left
    // alone.
    EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &old));
    CloseHandle(handle);
}

// Another reader: the helper program beside this one, which takes its folder and keeps it until
// End.
class OtherReader {
  public:
    OtherReader() {
        // Inheritable pipes: the child gets the read end of input_'s pipe as its standard input
        // and the write end of output_'s pipe as its standard output.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE childOutput = nullptr;
        // If either pipe fails, no process starts, so Folder returns "" and End waits for nothing.
        if (!CreatePipe(&childInput, &input_, &inherited, 0) ||
            !CreatePipe(&output_, &childOutput, &inherited, 0)) {
            return;
        }
        // The parent's own ends must not be inherited: a child that held the write end of its own
        // input would never see that input end.
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // Quoted so that a path with spaces stays one program name.
        std::string command = "\"" + HelperPath() + "\"";
        PROCESS_INFORMATION process{};
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process)) {
            process_ = process.hProcess;
            CloseHandle(process.hThread);
        }
        // The parent drops its copies of the child's ends, so closing input_ really ends the
        // child's input, and ReadFile on output_ fails instead of blocking once the child exits.
        CloseHandle(childInput);
        CloseHandle(childOutput);
    }
    ~OtherReader() {
        End();
        // output_ outlives End, so Folder can still be read up to the destructor.
        if (output_) CloseHandle(output_);
    }
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;

    // The folder it printed; "" when it did not start.
    std::string Folder() {
        // Reads one byte at a time up to the first newline and drops carriage returns, so a path
        // printed with CR LF comes back bare; a failed read, as when the child is gone, ends the
        // line early.
        std::string line;
        char c = 0;
        DWORD read = 0;
        while (process_ && ReadFile(output_, &c, 1, &read, nullptr) && read == 1 && c != '\n') {
            if (c != '\r') line += c;
        }
        return line;
    }
    // Ends its input and waits until it has ended.
    void End() {
        // Closing input_ lets the helper's getline loop end; the wait allows up to 60 seconds.
        // Both handles are then null, so a second End, as from the destructor, does nothing.
        if (input_) CloseHandle(input_);
        input_ = nullptr;
        if (process_) {
            EXPECT_EQ(WaitForSingleObject(process_, 60000), WAIT_OBJECT_0);
            CloseHandle(process_);
        }
        process_ = nullptr;
    }

  private:
    static std::string HelperPath() {
        // Swaps this program's file name for the helper's; if GetModuleFileNameA returns 0, rfind
        // gives npos, npos + 1 wraps to 0, and only the bare helper name is left.
        std::string self(MAX_PATH, '\0');
        self.resize(GetModuleFileNameA(nullptr, self.data(), MAX_PATH));
        return self.substr(0, self.rfind('\\') + 1) + "folivra_temp_folder_holder.exe";
    }

    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE process_ = nullptr;
};

// TEMP is this process's own folder inside "folivra" in the user's temporary folder.
TEST(SpecialFolderWin32, TempIsAFolderOfThisProcessInTheUsersTemporaryFolder) {
    TempVariables restore;
    // The scratch name has capitals, so the check that TEMP comes back lowered means something.
    testing::ScratchDir scratch("Folivra-Temp-CASE");
    const std::string folder = scratch.Path().string();
    ASSERT_TRUE(HasUpperCase(folder));
    std::string first;
    // The folder with and without a trailing backslash must lead to one TEMP, made only once in
    // this process.
    for (const std::string& variable : {folder, folder + "\\"}) {
        testing::SetEnv("TMP", variable);
        testing::SetEnv("TEMP", variable);
        const std::string temp = SpecialFolder("TEMP");
        // rfind(prefix, 0) == 0 is a starts-with test.
        EXPECT_EQ(temp.rfind(Lowered(folder) + "\\folivra\\run-", 0), 0u) << temp;
        EXPECT_EQ(temp.back(), '\\');
        EXPECT_FALSE(HasUpperCase(temp)) << temp;
        EXPECT_TRUE(IsRealFolder(temp)) << temp;
        if (first.empty()) first = temp;
        EXPECT_EQ(temp, first);  // made once, for both spellings of the same folder
    }
}

// Each reader writes into a folder of its own; a folder stays while its reader runs, and once
// the reader has ended (and the folder is older than a minute) the next reader clears it.
TEST(SpecialFolderWin32, ReadersNeverShareAFolderAndEndedOnesAreCleared) {
    TempVariables restore;
    testing::ScratchDir scratch("folivra-temp-readers");
    // UseTempFolderIn points TMP and TEMP into the scratch folder; base is the "folivra" folder
    // every reader's run- folder goes in.
    const std::string base = testing::UseTempFolderIn(scratch.Path()) + "folivra\\";

    OtherReader first;
    const std::string firstFolder = first.Folder();
    const std::string mine = SpecialFolder("TEMP");
    ASSERT_EQ(firstFolder.rfind(base + "run-", 0), 0u) << firstFolder;
    ASSERT_EQ(mine.rfind(base + "run-", 0), 0u) << mine;
    // The helper and this process run at the same time, so their folders must differ.
    EXPECT_NE(firstFolder, mine);
    WriteFileInFolder(firstFolder, "skin.qss", "first");
    WriteFileInFolder(mine, "skin.qss", "mine");

    // Makes a folder with a nested file, an hour old when asked; the three calls below give an
    // ended run folder, a young run folder and a folder without the run- prefix.
    const auto makeFolder = [&](const std::string& name, bool old) {
        fs::create_directories(base + name + "\\inner");
        WriteFileInFolder(base + name + "\\inner\\", "movie.swf", "x");
        if (old) Age(base + name);
    };
    makeFolder("run-ended", true);
    makeFolder("run-young", false);
    makeFolder("other", true);
    // The running readers' folders are aged too, so only the fact that they run keeps them from
    // being cleared.
    Age(firstFolder);
    Age(mine);

    OtherReader second;
    const std::string secondFolder = second.Folder();
    ASSERT_EQ(secondFolder.rfind(base + "run-", 0), 0u) << secondFolder;
    EXPECT_NE(secondFolder, firstFolder);
    EXPECT_NE(secondFolder, mine);
    // Only the old run- folder goes; the young one and the one with another name stay, nested
    // files and all.
    EXPECT_FALSE(fs::exists(base + "run-ended"));
    EXPECT_TRUE(fs::exists(base + "run-young\\inner\\movie.swf"));
    EXPECT_TRUE(fs::exists(base + "other\\inner\\movie.swf"));
    EXPECT_TRUE(fs::exists(firstFolder + "skin.qss"));  // its reader still runs
    EXPECT_TRUE(fs::exists(mine + "skin.qss"));
    second.End();

    first.End();
    // Aged again after its reader ended, so nothing is left to protect the first folder.
    Age(firstFolder);
    OtherReader third;
    // Starting a third reader is what runs the clearing.
    EXPECT_EQ(third.Folder().rfind(base + "run-", 0), 0u);
    EXPECT_FALSE(fs::exists(firstFolder));
    EXPECT_TRUE(fs::exists(secondFolder));  // ended, but less than a minute ago
    EXPECT_TRUE(fs::exists(mine + "skin.qss"));
    third.End();
}

// When something else holds the name "folivra", a fresh folder beside it serves.
TEST(SpecialFolderWin32, TempFallsBackWhenTheFolderIsTaken) {
    struct Case {
        const char* name;
        // Returns false when the name could not be taken here, and the case is then skipped.
        bool (*take)(const std::string& folder, const fs::path& scratch);
    };
    const Case cases[] = {
        {"a file",
         [](const std::string& folder, const fs::path&) {
             // Writes a file named "folivra" into folder's parent; the returned path equals folder
             // only if the file landed exactly where the folder would go.
             return WriteFileInFolder(folder.substr(0, folder.rfind('\\') + 1), "folivra", "x") ==
                    folder;
         }},
        {"a link to another folder",
         [](const std::string& folder, const fs::path& scratch) {
             fs::create_directory(scratch / "elsewhere");
             // Wine reports success without making the link.
             return CreateSymbolicLinkA(folder.c_str(), (scratch / "elsewhere").string().c_str(),
                                        SYMBOLIC_LINK_FLAG_DIRECTORY) &&
                    GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempVariables restore;  // the next scratch folder is made in the usual place
        testing::ScratchDir scratch("folivra-temp-taken");
        const std::string folder = testing::UseTempFolderIn(scratch.Path()) + "folivra";
        if (!c.take(folder, scratch.Path())) continue;  // no links here (Wine, no right)
        const std::string temp = SpecialFolder("TEMP");
        // The fallback sits beside the taken name: its path starts with the taken path plus "-".
        EXPECT_EQ(temp.rfind(folder + "-", 0), 0u) << temp;
        EXPECT_TRUE(IsRealFolder(temp)) << temp;
        // temp ends with a backslash, so searching back from the character before it finds the
        // separator ahead of the last name; "...\folivra-x\run-y\" gives "...\folivra-x", the
        // fallback folder itself.
        const std::string fallback = temp.substr(0, temp.rfind('\\', temp.size() - 2));
        EXPECT_TRUE(IsRealFolder(fallback)) << fallback;
        // Nothing may have been written through the link: its target is missing or still empty.
        EXPECT_TRUE(!fs::exists(scratch.Path() / "elsewhere") ||
                    fs::is_empty(scratch.Path() / "elsewhere"));
    }
}

TEST(SpecialFolderWin32, TheFourFoldersAreLoweredAndEndWithABackslash) {
    for (const char* name : {"WINDOWS", "SYSTEM", "TEMP", "CURRENT"}) {
        const std::string folder = SpecialFolder(name);
        // At least three characters, as in a drive root "c:\".
        ASSERT_GE(folder.size(), 3u) << name;
        EXPECT_EQ(folder.back(), '\\') << name;
        // Exactly one backslash at the end, never a doubled one.
        EXPECT_NE(folder[folder.size() - 2], '\\') << name;
        EXPECT_FALSE(HasUpperCase(folder)) << name;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    // SYSTEM lies inside WINDOWS.
    EXPECT_EQ(SpecialFolder("SYSTEM").rfind(SpecialFolder("WINDOWS"), 0), 0u);
    // CURRENT is the working folder, lowered, with a backslash added.
    EXPECT_EQ(SpecialFolder("CURRENT"), Lowered(fs::current_path().string()) + "\\");
}

TEST(SpecialFolderWin32, NamesCompareCaseSensitivelyAndOthersGiveNothing) {
    // Lower- and mixed-case spellings, the empty name, an unknown name and a name with a trailing
    // backslash all give "".
    for (const char* name : {"temp", "Windows", "current", "", "HOME", "TEMP\\"}) {
        EXPECT_EQ(SpecialFolder(name), "") << name;
    }
}

}  // namespace
}  // namespace folivra

/*
 * Builds the English texts that folivra-pack prints: why a file is not a readable publication,
 * errors about the command line and files, names a source folder cannot store, what verify and
 * extract say of a publication's entries, the settings check's findings, and reports of success.
 * Each function joins its arguments into one sentence by std::string concatenation and returns it,
 * and fixed texts are string_view constants. The command prefix ("folivra-pack <command>: ") is
 * never added here. Warning adds its own prefix, while MoreProblems and AndMore return fragments
 * that begin with a space, for appending to another text.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages.h"

// folivra-pack's message texts; the container's own (messages.h) come out of it unchanged.
namespace folivra::messages {

// The tools' words for a file that is not a readable publication; each names the file.
inline std::string ByteRange(std::int64_t from, std::int64_t length) {
    // The second number is from + length, not the last byte of the range, so from 512 and length
    // 100 read "bytes 512 to 612".
    return "bytes " + std::to_string(from) + " to " + std::to_string(from + length);
}
inline std::string ShorterThanTrailer(std::string_view path) {
    // The 520 is written into the text itself and is not taken from any constant.
    return std::string(path) + " is not a publication: it is shorter than the 520-byte trailer";
}
inline std::string TrailerNamesNoIndex(std::string_view path) {
    return std::string(path) + " is not a publication: its trailer names no index";
}
inline std::string IndexOutsideStore(std::string_view path, std::int64_t offset, std::int64_t size,
                                     std::int64_t storeEnd) {
    // The index appears as a ByteRange and the store's end as one byte number. Offset 1000 and
    // size 200 against storeEnd 900 read "at bytes 1000 to 1200 but the store ends at byte 900".
    return std::string(path) + " is damaged or not a publication: its trailer puts the index at " +
           ByteRange(offset, size) + " but the store ends at byte " + std::to_string(storeEnd);
}
inline std::string EntryOutsideStore(std::string_view path, std::string_view keyUtf8,
                                     std::int64_t position, std::int64_t size,
                                     std::int64_t storeEnd) {
    // keyUtf8 is the entry's key already in UTF-8 and is quoted as given. The range and the
    // store's end are shown as in IndexOutsideStore.
    return std::string(path) + " is damaged: the entry '" + std::string(keyUtf8) + "' lies at " +
           ByteRange(position, size) + ", past the end of the store (byte " +
           std::to_string(storeEnd) + ")";
}
inline std::string DamagedIndex(std::string_view path, std::string_view reason) {
    // reason follows a colon, so it must read as a sentence of its own.
    return std::string(path) + " has a damaged index: " + std::string(reason);
}
inline std::string EntryCannotBeRead(std::string_view path, std::string_view keyUtf8) {
    return std::string(path) + ": the entry '" + std::string(keyUtf8) + "' cannot be read";
}

// A name of the source folder that pack refuses.
inline std::string NameInReservedFolder(std::string_view nameUtf8, std::string_view folder) {
    // folder is the reserved folder's name and is quoted after the refused name.
    return "the file name '" + std::string(nameUtf8) + "' lies in the folder '" +
           std::string(folder) + "', which holds the reader's own entries";
}
inline std::string StorePathHasUrlMark(std::string_view storePath) {
    // The text names both '?' and '#' whichever one the path holds, so it never says which one was
    // found.
    return "the file name '" + std::string(storePath) +
           "' contains '?' or '#', which no page can ask for (they start a URL's query or "
           "fragment)";
}

// folivra-pack's command line. The tool prints each error after "folivra-pack <command>: ".
// Arguments and commands.
inline constexpr std::string_view kNoCommandGiven = "no command given; see folivra-pack --help";
inline std::string UnknownCommand(std::string_view name) {
    // name is quoted as typed, and the text points to --help just as kNoCommandGiven does.
    return "unknown command '" + std::string(name) + "'; see folivra-pack --help";
}
inline std::string UnknownOption(std::string_view option) {
    return "unknown option " + std::string(option);
}
inline std::string OptionGivenTwice(std::string_view option) {
    return "option " + std::string(option) + " is given twice";
}
inline std::string OptionNeedsValue(std::string_view option) {
    return "option " + std::string(option) + " needs a value";
}
inline constexpr std::string_view kMissingArguments = "missing arguments";
inline std::string UnexpectedArgument(std::string_view argument) {
    return "unexpected argument " + std::string(argument);
}
inline constexpr std::string_view kNameTheOutput = "name the publication to write with -o OUTPUT";
inline constexpr std::string_view kNameTheStorePath = "name the STORE_PATH to extract, or --all";
inline constexpr std::string_view kAllTakesNoStorePath =
    "--all takes no store path and needs -o DIR";

// Files and folders the tool reads or writes.
inline std::string AboutFile(std::string_view path, std::string_view message) {
    // Puts the path and a colon in front of any message, e.g. path "a.txt" and message "cannot
    // read" give "a.txt: cannot read".
    return std::string(path) + ": " + std::string(message);
}
inline std::string IsAFolder(std::string_view path) {
    return std::string(path) + " is a folder";
}
inline std::string IsNotAFolder(std::string_view path) {
    return std::string(path) + " is not a folder";
}
inline std::string ExistsAndIsNotAFolder(std::string_view path) {
    return std::string(path) + " exists and is not a folder";
}
inline std::string FolderNotEmpty(std::string_view path) {
    // The text names the new command, so it fits only that command's refusal.
    return std::string(path) + " is not empty; new makes a project in a new or empty folder";
}
inline std::string CannotCreateFileBeside(std::string_view path) {
    return "cannot create a file beside " + std::string(path);
}
inline std::string CannotWrite(std::string_view path) {
    return "cannot write " + std::string(path);
}
// A file being written that the tool could not promise to remove if a signal ended it.
inline std::string CannotTrackFile(std::string_view path) {
    return "cannot write " + std::string(path) +
           ": too many files are being written at once, or its path is too long";
}
inline std::string CannotWriteDiskFull(std::string_view path) {
    return "cannot write " + std::string(path) + " (is the disk full?)";
}
inline constexpr std::string_view kCannotWriteStandardOutput = "cannot write to standard output";
// output is shown as given and unquoted, like the other paths in this group.
inline std::string OutputInsideSource(std::string_view output) {
    return "the output " + std::string(output) +
           " lies inside the source folder, so the next pack would "
           "store it";
}

// The reader program and the settings document.
inline std::string ReaderProgramNotAFile(std::string_view path) {
    return "the reader program " + std::string(path) + " is not a file";
}
// Unlike NoFrontProgram, this text ends by pointing to --reader PROGRAM. Both name the program and
// the install folder they looked in.
inline std::string NoReaderProgram(std::string_view programName, std::string_view installFolder) {
    return "no reader program: " + std::string(programName) +
           " is neither beside folivra-pack nor in " + std::string(installFolder) +
           "; name one with --reader PROGRAM";
}
inline std::string NoFrontProgram(std::string_view programName, std::string_view installFolder) {
    return "no front program: " + std::string(programName) +
           " is neither beside folivra-pack nor in " + std::string(installFolder);
}
inline constexpr std::string_view kReaderWithPortable =
    "--reader names the reader of a small publication; a portable one carries the reader of its "
    "runtime";
inline std::string NoPortableRuntime(std::string_view installFolder) {
    return "no portable runtime: build the folivra-portable-runtime target, or install it in " +
           std::string(installFolder);
}
inline std::string NoFlashPlayer(std::string_view installFolder) {
    return "no Flash player: build the folivra-flash-player target, or install it in " +
           std::string(installFolder) + "; or pack with --no-flash-player";
}
inline constexpr std::string_view kBothFlashPlayerOptions =
    "--flash-player and --no-flash-player cannot be given together";
// A warning of pack and check: the movie named is shown as a sentence, not played.
inline std::string MovieWithoutPlayer(std::string_view movie, std::size_t others) {
    // The movie's name is always shown. Only when others is above zero does the count follow, e.g.
    // "intro.swf" with 2 gives "the Flash movie intro.swf (and 2 more) will not play: ...", and
    // with 0 the parenthesis is left out.
    std::string text = "the Flash movie " + std::string(movie);
    if (others > 0) text += " (and " + std::to_string(others) + " more)";
    return text +
           " will not play: the publication carries no Flash player, so its page shows a "
           "sentence in its place; pack without --no-flash-player to carry it";
}
inline std::string FlashPlayerFileDamaged(std::string_view file, std::string_view what) {
    return "the Flash player's " + std::string(file) + " is damaged: " + std::string(what);
}
inline constexpr std::string_view kSmallPublication =
    "this publication takes Qt 6 WebEngine from the reader's system and opens only where it is "
    "installed (it says what to install where it is not); pack it with --portable for readers "
    "who may not have it";
inline std::string CannotStartReader(std::string_view reason) {
    return "cannot start the reader: " + std::string(reason);
}
inline std::string CannotStart(std::string_view program, std::string_view reason) {
    return "cannot start " + std::string(program) + ": " + std::string(reason);
}
inline std::string PipeFailed(std::string_view reason) {
    return "pipe: " + std::string(reason);
}
inline std::string NotAPublicationId(std::string_view text) {
    // The GUID in the text is a fixed example of the form, not the text that was refused.
    return "'" + std::string(text) +
           "' is not a publication id (a GUID such as "
           "6A41F0D3-92C7-4E58-B1A9-D37E05C8264B)";
}
inline std::string SettingsNotUtf8(std::string_view path) {
    return std::string(path) + " is not a settings file: it is not UTF-8 text";
}
// whenMissing says what to do about it, e.g. kWriteTheSettings.
inline std::string NoSettingsDocument(std::string_view path, std::string_view whenMissing) {
    // whenMissing is appended with no space in between, so it must begin with its own space or
    // punctuation, as kWriteTheSettings does.
    return "no settings document " + std::string(path) + std::string(whenMissing);
}
inline constexpr std::string_view kWriteTheSettings =
    " (write it, or name one with --settings FILE)";
inline std::string NeitherPublicationNorFolder(std::string_view path) {
    return std::string(path) + " is neither a publication nor a folder";
}
inline std::string NeitherPublicationNorSettings(std::string_view path) {
    return std::string(path) + " is neither a publication (no trailer found) nor a settings file";
}
inline std::string ReaderWouldStop(std::string_view findingUtf8) {
    // findingUtf8 is one finding's text. The sentence then points to check for the full list and
    // to --force.
    return "the reader would stop at start-up: " + std::string(findingUtf8) +
           " (folivra-pack check lists every finding; --force packs anyway)";
}

// The source folder: what names the publication can store. what is "the file name", "the base
// path", ...
inline std::string NameHasBar(std::string_view what, std::string_view nameUtf8) {
    // what starts the sentence, e.g. what "the base path" and name "a|b" read "the base path 'a|b'
    // contains '|', which a publication cannot store".
    return std::string(what) + " '" + std::string(nameUtf8) +
           "' contains '|', which a publication cannot store";
}
inline std::string NameHasControlCharacter(std::string_view what, std::string_view nameUtf8) {
    return std::string(what) + " '" + std::string(nameUtf8) + "' contains a control character";
}
inline std::string NameOutsideCodePage(std::string_view what, std::string_view nameUtf8,
                                       std::string_view codePage) {
    // codePage is shown in parentheses exactly as passed.
    return std::string(what) + " '" + std::string(nameUtf8) +
           "' cannot be written in the publication's code page (" + std::string(codePage) + ")";
}
inline std::string BasePathTooLongForPack(std::string_view basePathUtf8) {
    // The 255-byte limit is written into the text. The caller decides when the base path is too
    // long.
    return "the base path '" + std::string(basePathUtf8) +
           "' is longer than 255 bytes; choose a shorter one with --base-path";
}
inline std::string LinkLeadsNowhere(std::string_view link) {
    return "the link '" + std::string(link) + "' leads nowhere";
}
inline std::string LinkLeadsOutside(std::string_view link) {
    return "the link '" + std::string(link) + "' leads outside the source folder";
}
inline std::string LinkNamesFolder(std::string_view link) {
    return "the link '" + std::string(link) + "' names a folder; only files are packed";
}
inline std::string LinkNamesSourceFolder(std::string_view link) {
    return "the link '" + std::string(link) +
           "' names the source folder itself; only files are packed";
}
// kind: what the item is, e.g. "a named pipe (FIFO)".
inline std::string LinkNamesSpecialFile(std::string_view link, std::string_view kind) {
    // kind must carry its own article, since the text puts it straight after "names".
    return "the link '" + std::string(link) + "' names " + std::string(kind) +
           ", not a file; only files are packed";
}
inline std::string NotARegularFile(std::string_view path) {
    return "'" + std::string(path) + "' is not a regular file";
}
inline std::string SameNameIgnoringCase(std::string_view first, std::string_view second) {
    // The two names are shown in the order passed. The sentence says only that letter case makes
    // them collide.
    return "'" + std::string(first) + "' and '" + std::string(second) +
           "' would have the same name in the publication, which ignores letter case";
}

// The entries of a publication (extract, verify).
inline std::string NoSuchEntry(std::string_view storePathUtf8) {
    return "the publication has no entry '" + std::string(storePathUtf8) + "'";
}
inline std::string EntryNotUnderBasePath(std::string_view keyUtf8) {
    return "the entry '" + std::string(keyUtf8) + "' does not lie under the base path";
}
inline std::string EntryNameLeavesFolder(std::string_view keyUtf8) {
    return "the entry '" + std::string(keyUtf8) + "' has a name that would leave the folder";
}
inline std::string ExtractThroughLink(std::string_view path) {
    return std::string(path) + " is a link; extracting through it could write elsewhere";
}
// Two entries that extract --all would write to one place (keys shown by ShownKey, paths in
// UTF-8 relative to the folder extracted into).
inline std::string EntriesShareName(std::string_view firstKey, std::string_view key,
                                    std::string_view path, std::string_view written) {
    // firstKey keeps the shared path. key is the later entry, and the text says extract --all
    // writes it as written instead.
    return "the entries '" + std::string(firstKey) + "' and '" + std::string(key) +
           "' both extract as '" + std::string(path) + "'; extract --all writes the second as '" +
           std::string(written) + "'";
}
inline std::string EntryNamesAFolder(std::string_view key, std::string_view folderKey,
                                     std::string_view path, std::string_view written) {
    return "the entry '" + std::string(key) + "' extracts as '" + std::string(path) +
           "', a folder of the entry '" + std::string(folderKey) +
           "'; extract --all writes it as '" + std::string(written) + "'";
}
inline std::string Warning(std::string_view message) {
    // Prefixes any message with "warning: ". verify uses it for each warning line it prints.
    return "warning: " + std::string(message);
}
inline std::string EntryListedTwice(std::string_view keyUtf8) {
    return "the entry '" + std::string(keyUtf8) + "' is listed twice";
}
inline std::string EntryNotInLookupKeyForm(std::string_view keyUtf8) {
    // The caller finds that a key is not in lookup-key form. This text only explains why it
    // matters: the reader cannot find such an entry.
    return "the entry '" + std::string(keyUtf8) +
           "' is not in lookup-key form, so the reader can never "
           "find it";
}
inline std::string SignatureHoldsNoId(std::string_view signatureUtf8) {
    return "the signature '" + std::string(signatureUtf8) + "' holds no publication id";
}
inline std::string NoSettingsEntry(std::string_view idUtf8) {
    return "there is no settings document (no entry named after the id '" + std::string(idUtf8) +
           "')";
}
inline std::string EntriesEndBeforeTrailer(std::int64_t end, std::int64_t trailerStart) {
    // Both numbers are byte offsets in the file and are shown as given. The text says "before"
    // whichever of the two is larger.
    return "the entries end at byte " + std::to_string(end) + " but the trailer begins at byte " +
           std::to_string(trailerStart);
}
// An entry whose bytes do not match the publication's block hashes: where it lies, and the
// offsets within it of the blocks that do not match.
inline std::string EntryDamaged(std::string_view keyUtf8, std::int64_t position,
                                const std::vector<std::uint64_t>& blocks, std::uint32_t blockSize) {
    // position is the entry's offset in the file. The offsets in blocks are relative to the
    // entry's start.
    std::string message = "the entry '" + std::string(keyUtf8) + "' at byte " +
                          std::to_string(position) + " is damaged: ";
    // One block reads "the block of" and more read "<count> blocks of", e.g. 3 offsets give "3
    // blocks of ".
    message += blocks.size() == 1 ? "the block of " : std::to_string(blocks.size()) + " blocks of ";
    // blockSize / 1024 is integer division: 65536 shows as 64 KiB, 1536 shows as 1 KiB, and a size
    // under 1024 shows as 0 KiB.
    message += std::to_string(blockSize / 1024) + " KiB at byte";
    message += blocks.size() == 1 ? " " : "s ";
    // The offsets are listed in the order given, joined by ", ", and are not sorted here.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) message += ", ";
        message += std::to_string(blocks[i]);
    }
    message += blocks.size() == 1 ? " of the entry (byte " : " of the entry (the first at byte ";
    // Only the first offset is turned into a file position, so blocks must hold at least one
    // offset, because front() is read. With position 1000, blocks {0, 65536} and blockSize 65536,
    // the text reads "the entry '...' at byte 1000 is damaged: 2 blocks of 64 KiB at bytes 0,
    // 65536 of the entry (the first at byte 1000 of the file) do not match their hashes".
    message += std::to_string(position + static_cast<std::int64_t>(blocks.front()));
    // The verb agrees with the count: one block "does not match its hash", several "do not match
    // their hashes".
    message += blocks.size() == 1 ? " of the file) does not match its hash"
                                  : " of the file) do not match their hashes";
    return message;
}
// What verify says of the block hash list.
inline std::string BlockHashesChecked(std::size_t entries) {
    // entries is the count of entries the list covers. The text always uses the plural "entries",
    // even for 1.
    return "every byte of " + std::to_string(entries) + " entries checked";
}
inline constexpr std::string_view kNoBlockHashes =
    "none (packed before block hashes, or by another tool): damaged bytes cannot be found";
// check's warning about a publication without a usable block hash list.
inline constexpr std::string_view kNoBlockHashList =
    "this publication has no block hash list, so neither verify nor the reader can tell damaged "
    "bytes from sound ones; pack it again with this folivra-pack";

inline std::string MoreProblems(std::size_t count) {
    // A fragment that starts with a space, for appending after the first problem, e.g. 3 gives "
    // (and 3 more)".
    return " (and " + std::to_string(count) + " more)";
}

// What the commands report when they succeed.
inline std::string VerifiedOk(std::string_view path, std::size_t entries, std::string_view idUtf8) {
    // The id is shown as given, in UTF-8.
    return std::string(path) + ": OK, " + std::to_string(entries) + " entries, publication id " +
           std::string(idUtf8);
}
inline std::string NewProjectMade(std::string_view folder, std::string_view id,
                                  std::string_view folderWord) {
    // folder is shown in the first sentence. folderWord is what the author types after run and
    // pack, so it can differ from folder. The text spans three lines and ends with a newline.
    return "Made a new project in " + std::string(folder) + ", publication id " + std::string(id) +
           ".\nPreview it with: folivra-pack run " + std::string(folderWord) +
           "\nPack it with:    folivra-pack pack " + std::string(folderWord) + " -o OUTPUT\n";
}
inline std::string OpeningPublication(std::string_view name) {
    return "Opening " + std::string(name) + "; closing its window ends this command.";
}
inline constexpr std::string_view kNoProblemsFound = "no problems found";
inline std::string FindingCounts(std::size_t errors, std::size_t warnings) {
    // Each noun agrees with its own count, e.g. 1 and 2 give "1 error, 2 warnings" and 0 and 0
    // give "0 errors, 0 warnings".
    return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
           std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

// folivra-pack's settings check (check, pack, run): each finding follows "error: <where>: " or
// "warning: <where>: ". Quoted texts are the settings document's own.
inline std::string BlankNextToKey(std::string_view name, std::string_view key) {
    // name is the text as written before "=", blank included. key is the key the author meant,
    // used twice: in the explanation and in the suggested "key=...".
    return "'" + std::string(name) +
           "' has a blank next to the key, so the reader never finds it as " + std::string(key) +
           " (write " + std::string(key) + "=...)";
}
inline std::string UnknownKey(std::string_view name) {
    return "'" + std::string(name) + "' is not a key the reader knows; the line is never read";
}
inline std::string KeySetAgain(std::string_view key, std::string_view firstLine) {
    // firstLine follows "on" and should name where the first setting stands, since the reader
    // keeps that one.
    return std::string(key) + " is set again; the reader uses the first one, on " +
           std::string(firstLine);
}
inline constexpr std::string_view kNoTitle =
    "no title: the window caption and the messages' captions are empty";
inline std::string MissingButton(std::string_view key) {
    // Quotes the text that messages.h's NotAValidInteger builds from an empty value, which is the
    // text start-up stops with when the key is missing.
    return std::string(key) + " is missing, so start-up stops with \"" + NotAValidInteger("") +
           "\" (write " + std::string(key) + "=false|-1|0| for a hidden button)";
}
// missingKey is the key when it is not set at all, else empty.
inline std::string StartUpStopsWith(std::string_view missingKey, std::string_view error) {
    // An empty missingKey drops the first clause. With missingKey "Title" and error "x", the text
    // reads "Title is missing, so start-up stops with "x"".
    const std::string missing =
        missingKey.empty() ? "" : std::string(missingKey) + " is missing, so ";
    return missing + "start-up stops with \"" + std::string(error) + "\"";
}
inline std::string NotAnIcon(std::int32_t icon, int lastIcon) {
    // lastIcon is the highest icon number. -1 is named as the value for no icon, so it is not
    // counted as out of range.
    return std::to_string(icon) + " is not an icon (0 to " + std::to_string(lastIcon) +
           ", or -1 for none): the button shows no icon";
}
inline std::string NotACommand(std::int32_t code) {
    return std::to_string(code) + " is not a command: the button does nothing";
}
inline std::string GivesNoArea(std::string_view value, std::string_view what) {
    // value is quoted as written. what names the item that gets no area and follows "the".
    return "'" + std::string(value) + "' gives the " + std::string(what) + " no area";
}
// otherwise: what the reader does instead, e.g. kKeepsSizeableFrame.
inline std::string NotInRange(std::int32_t number, std::int32_t low, std::int32_t high,
                              std::string_view otherwise) {
    // otherwise follows a colon, e.g. NotInRange(7, 0, 3, kToolbarStaysAtTop) gives "7 is not one
    // of 0 to 3: the toolbar stays at the top".
    return std::to_string(number) + " is not one of " + std::to_string(low) + " to " +
           std::to_string(high) + ": " + std::string(otherwise);
}
inline constexpr std::string_view kKeepsSizeableFrame =
    "the window keeps its sizeable dialog frame";
inline constexpr std::string_view kToolbarStaysAtTop = "the toolbar stays at the top";
inline constexpr std::string_view kNoStartPage = "no start page: the reader opens an empty page";
inline std::string StartPageNotInStore(std::string_view page) {
    // page is quoted as written in the settings, and the text says the reader then opens an empty
    // page.
    return "'" + std::string(page) + "' is not in the store: the reader opens an empty page";
}
inline std::string ThemeNamesNoFile(std::string_view theme) {
    // The text names "\\" and ":" as the separators that end the folder part. A theme with nothing
    // after the last one leaves no file name to write.
    return "'" + std::string(theme) +
           "' names no file after its last \"\\\" or \":\": start-up stops when the skin cannot "
           "be written to the temporary folder";
}
inline std::string SkinNameHasSlash(std::string_view name) {
    // Here "/" does not separate folders, so a skin name holding it cannot be written to the
    // temporary folder, and start-up stops.
    return "the skin file name '" + std::string(name) +
           "' holds a \"/\": start-up stops when the skin cannot be written to the temporary "
           "folder (only \"\\\" and \":\" separate folders here, and the skin must lie at the root "
           "of the store)";
}
inline std::string SkinNotAtRoot(std::string_view name) {
    // Unlike the two texts above, this one says start-up continues and the window simply has no
    // theme.
    return "the skin '" + std::string(name) +
           "' is not at the root of the store: the window is shown without a theme";
}
inline std::string BannerHasNoFileName(std::string_view banner) {
    // For the banner the separator is "/", unlike the "\\" and ":" of the theme texts.
    return "'" + std::string(banner) +
           "' has no \"/\" followed by a file name: start-up stops when the banner picture cannot "
           "be written to the temporary folder";
}
inline std::string BannerIsMetafile(std::string_view extension) {
    // extension is given without its dot, which the text adds. Here the strip still shows, only
    // without its picture.
    return "the reader cannot draw Windows metafiles ('." + std::string(extension) +
           "'): the banner strip shows without its picture; use a gif, jpg, png or svg file";
}
inline std::string BannerExtensionUnknown(std::string_view extension) {
    // Unlike BannerIsMetafile, this case stops start-up. The list of accepted extensions is
    // written into the text.
    return "the reader cannot show a picture with the extension '." + std::string(extension) +
           "', so start-up stops: the banner must be a gif, jpg, jpeg, bmp, ico, png or svg file";
}
inline std::string BannerNotInStore(std::string_view banner) {
    // The text says start-up stops when the empty picture cannot be loaded.
    return "'" + std::string(banner) +
           "' is not in the store: start-up stops when the empty banner picture cannot be loaded";
}
inline constexpr std::string_view kPageMarkerOnFirstLine =
    "the page list marker on the first line is never seen: the reader takes every line up to "
    "\"##### END #####\" as a page, this one included";
inline constexpr std::string_view kNoPageMarker =
    "no \"##### PAGES #####\" line after the first line: the reader takes every line up to "
    "\"##### END #####\" as a page";
inline constexpr std::string_view kEmptyPageList =
    "the page list is empty: the previous and next commands do nothing";
// numbers: "3, 5" or "1, 2, ... and 4 more" (AndMore).
inline std::string PageNumbersMissing(std::string_view numbers, std::size_t count) {
    // numbers arrives already formatted, e.g. "3, 5" or a list ending in AndMore. count is the
    // page total: 6 pages give "numbered 0 to 5".
    return "no page is numbered " + std::string(numbers) + ": the " + std::to_string(count) +
           " pages must be numbered 0 to " + std::to_string(count - 1) +
           " for the previous and next commands to reach every page";
}
inline std::string AndMore(std::size_t count) {
    // A fragment with a leading space that ends a number list, e.g. 4 gives " and 4 more".
    return " and " + std::to_string(count) + " more";
}
inline constexpr std::string_view kPageLineNamesNoPage = "the page line names no page";
inline std::string PageNotInStore(std::string_view page) {
    return "the page '" + std::string(page) +
           "' is not in the store: the reader shows an empty page for it";
}
inline std::string PageNumberNotInteger(std::string_view error) {
    // error is the reader's own message, quoted after "stop with".
    return "the page number is not an integer: the previous and next commands, and opening this "
           "page, stop with \"" +
           std::string(error) + "\"";
}
inline std::string PageNumberOutside(std::int32_t number, std::size_t last) {
    // last is the highest valid number, the page count minus one, e.g. 7 with last 5 gives "page
    // number 7 is outside 0 to 5".
    return "page number " + std::to_string(number) + " is outside 0 to " + std::to_string(last) +
           ": the previous and next commands never reach it";
}
inline std::string PageNumberUsedTwice(std::int32_t number, std::string_view firstLine) {
    // firstLine names where the number was first used. The text says the reader never reaches this
    // later page.
    return "page number " + std::to_string(number) + " is already used on " +
           std::string(firstLine) + ": the previous and next commands never reach this page";
}
inline std::string NoSettingsUnderId(std::string_view id) {
    return "no settings document is stored under the publication id " + std::string(id);
}
inline std::string NamesHomeFolder(std::string_view text) {
    // text is quoted as found in the settings document.
    return "'" + std::string(text) +
           "' names a home folder on the author's machine: every reader can see it, and it means "
           "nothing on theirs";
}
// What pack reports when it has written the publication.
inline std::string PackedSummary(std::string_view output, std::size_t files, std::string_view id,
                                 std::size_t hiddenSkipped) {
    // files counts the stored files, and the settings document is mentioned separately in the
    // text.
    std::string text = "Wrote " + std::string(output) + ": " + std::to_string(files) +
                       " files and the settings document, publication id " + std::string(id);
    // The count of hidden items skipped picks the wording: 1 is singular, 2 or more is plural, and
    // 0 adds nothing.
    if (hiddenSkipped == 1) text += " (1 hidden file or folder skipped)";
    if (hiddenSkipped > 1) {
        text += " (" + std::to_string(hiddenSkipped) + " hidden files or folders skipped)";
    }
    return text;
}

}  // namespace folivra::messages

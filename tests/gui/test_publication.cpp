/*
 * Builds test publications the way the packer does. SiteFiles gives a small site with spaces and
 * an accented byte in its names, whose pages chain on when walked. FlashPlayerFiles reads the
 * player files named in its manifest under reserved names. PackPublication writes the files plus a
 * fresh settings entry into an executable container, with a reader program or without one.
 */
#include "test_publication.h"

#include <QBuffer>
#include <QImage>
#include <fstream>
#include <iterator>

#include "flash_player_files.h"
#include "packed_file.h"
#include "reserved_names.h"
#include "runtime_names.h"
#include "writer.h"

namespace folivra::testing {
namespace {

// An 8 by 8 PNG in kPictureColour, built in memory so the site needs no image file on disk.
std::string Picture() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(kPictureColour));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Pages are in the 8-bit code page, as authors' tools write them: "\xE9" is e with an acute.
const char* const kIndex =
    "<html><head><meta charset=\"windows-1252\"><title>Start</title>\n"
    "<link rel=\"stylesheet\" href=\"css/Main Style.css\">\n"
    "<script src=\"js/App Script.js\"></script></head>\n"
    "<body><img id=\"pic\" src=\"img/Red Dot.png\">\n"
    "<a id=\"next\" href=\"pages/a b.htm\">next</a></body></html>\n";
// Entry page for a walk: it marks the session, then clicks through to the spaced page 200 ms after
// load.
const char* const kWalk =
    "<html><head><meta charset=\"windows-1252\"><title>Walk</title></head>\n"
    "<body><a id=\"next\" href=\"pages/a b.htm\">next</a>\n"
    "<script>sessionStorage.walk = '1';\n"
    "addEventListener('load', () => setTimeout(() => "
    "document.getElementById('next').click(), 200));</script>\n"
    "</body></html>\n";
// Reached by a relative path with a space. It goes on to the accented page only during a walk, and
// only once the picture reached through ../ has loaded with a nonzero width.
const char* const kSpacePage =
    "<html><head><meta charset=\"windows-1252\"><title>A B</title></head>\n"
    "<body><img id=\"pic\" src=\"../img/Red Dot.png\">\n"
    "<a id=\"next\" href=\"Caf\xE9.htm\">next</a>\n"
    "<script>addEventListener('load', () => {\n"
    "  if (sessionStorage.walk && document.getElementById('pic').naturalWidth > 0)\n"
    "    setTimeout(() => document.getElementById('next').click(), 200);\n"
    "});</script></body></html>\n";
const char* const kAccentPage =
    "<html><head><meta charset=\"windows-1252\"><title>Caf\xE9</title>\n"
    "<style>body { background: #00a000; }</style></head><body>end</body></html>\n";

}  // namespace

std::vector<std::pair<std::string, std::string>> SiteFiles() {
    return {
        {"index.htm", kIndex},
        {"walk.htm", kWalk},
        {"css/Main Style.css",
         "body { background: #3366cc; margin: 0; }\n"
         "#pic { position: fixed; left: 20px; top: 20px; width: 120px; height: 120px; }\n"},
        {"js/App Script.js", "document.documentElement.dataset.script = 'ran';\n"},
        {"img/Red Dot.png", Picture()},
        {"pages/a b.htm", kSpacePage},
        {"pages/Caf\xE9.htm", kAccentPage},
    };
}

std::vector<std::pair<std::string, std::string>> FlashPlayerFiles() {
    // Reads a whole file as bytes; a file that cannot be opened gives an empty text.
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    const std::filesystem::path folder = FOLIVRA_FLASH_PLAYER_DIR;
    const std::string manifest = read(folder / "manifest");
    std::vector<std::pair<std::string, std::string>> files = {
        {ReservedStoreName(FlashPlayerManifestName()), manifest}};
    for (const std::string& file : ParseFlashPlayerManifest(manifest).files) {
        files.emplace_back(ReservedStoreName(FlashPlayerFileEntryName(file)),
                           read(folder / (file + ".zst")));
    }
    return files;
}

void PackPublication(const std::filesystem::path& out, const std::filesystem::path& reader,
                     const std::string& settings,
                     std::vector<std::pair<std::string, std::string>> files) {
    // A fresh id names the settings entry and feeds the container's signature, so each packed
    // publication gets its own.
    const std::string id = NewPublicationId();
    files.emplace_back(id, settings);
    // Each entry's bytes go to a numbered file in a sibling folder named out plus .files, because
    // the writer takes entries as source paths with sizes; the folder is removed once the
    // container is written.
    const std::filesystem::path sources = out.string() + ".files";
    std::filesystem::create_directories(sources);
    std::vector<WriterEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path source = sources / std::to_string(i);
        std::ofstream(source, std::ios::binary) << files[i].second;
        entries.push_back({files[i].first, source, files[i].second.size()});
    }
    // As folivra-pack writes a small publication: the front program, the store, the reader
    // (packed; none when reader is empty).
    if (!reader.empty()) {
        std::ifstream program(reader, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(program), {}};
        // The reader is stored packed by PackBytes under its reserved runtime name.
        entries.push_back(
            InMemoryEntry(ReservedStoreName(RuntimeEntryName(kReaderEntry)), PackBytes(bytes, 1)));
    }
    std::ofstream container(out, std::ios::binary | std::ios::trunc);
    WriteContainer(container, FOLIVRA_FRONT, "", PublicationSignature(id), entries);
    container.close();
    std::filesystem::remove_all(sources);
    // Owner execute permission is added, so the container can be started as a program.
    std::filesystem::permissions(out, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
}

}  // namespace folivra::testing

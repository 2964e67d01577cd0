#include "content_scheme.h"
#include "extract.h"
#include "memory_stream.h"
#include "reader_controller.h"
#include "temporary_file.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra {
namespace {

// The skin's store path: the text after the last "\" or ":" of the setting; "/" does not
// separate here.
std::string SkinFileName(const std::string& theme) {
    const std::size_t separator = theme.find_last_of("\\:");
    return separator == std::string::npos ? theme : theme.substr(separator + 1);
}

// Deletes the skin file however loading it ends; the file lives only while the theme loads.
class RemoveOnExit {
  public:
    explicit RemoveOnExit(std::string path) : path_(std::move(path)) {}
    ~RemoveOnExit() { RemoveFileQuietly(path_); }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

  private:
    std::string path_;
};

}  // namespace

void ReaderController::ApplyWindowSettings() {
    ApplyWindowSize();
    ApplyBorder();
    ApplyBorderIcons();
    platform_.frame.SetStayOnTop(IsTrue(Setting("ONSTARTONTOP")));
    ApplySkin();
}

// Outer size, frame included; each dimension is set as soon as it is converted.
void ReaderController::ApplyWindowSize() {
    const std::string size = Setting("INTERFACESIZE");
    platform_.window.SetOuterWidth(StrToInt(FieldAt(size, 'x', 1)));
    platform_.window.SetOuterHeight(StrToInt(FieldAt(size, 'x', 2)));
}

// 0: no frame; 1: a fixed dialog frame; 2: a sizeable one; anything else keeps the design frame.
void ReaderController::ApplyBorder() {
    switch (StrToInt(Setting("INTERFACEBORDER"))) {
        case 0:
            platform_.frame.SetBorderStyle(FrameBorderStyle::None);
            break;
        case 1:
            platform_.frame.SetSizeable(false);
            break;
        case 2:
            platform_.frame.SetSizeable(true);
            break;
        default:
            break;
    }
}

// The system menu always; close, maximise and minimise as the three fields say, each applied
// to the frame as it is added.
void ReaderController::ApplyBorderIcons() {
    static constexpr FrameButton kByField[] = {kCloseButton, kMaximizeButton, kMinimizeButton};
    const std::string buttons = Setting("INTERFACEBUTTONS");
    unsigned icons = kSystemMenu;
    platform_.frame.SetBorderIcons(icons);
    for (int field = 1; field <= 3; ++field) {
        if (!IsTrue(FieldAt(buttons, '|', field))) continue;
        icons |= kByField[field - 1];
        platform_.frame.SetBorderIcons(icons);
    }
}

// The skin entry goes through a short-lived file in the temporary folder, because the frame
// loads themes from files; a missing entry writes an empty file, which leaves no theme.
void ReaderController::ApplySkin() {
    const std::string theme = Setting("INTERFACETHEME");
    if (!IsTrue(Setting("INTERFACESKIN")) || theme.empty()) return;
    const std::string name = SkinFileName(theme);
    MemoryStream skin;
    ExtractEntry(content_.ExePath, name, skin);
    const std::string path = WriteFileInFolder(TempFolder(), name, skin.Bytes());
    const RemoveOnExit removal(path);
    platform_.frame.SetThemeIndex(-1);
    platform_.frame.SetThemeFile(path);
    platform_.window.Repaint();
}

}  // namespace folivra

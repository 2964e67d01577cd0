#include "content_scheme.h"
#include "extract.h"
#include "memory_stream.h"
#include "reader_controller.h"
#include "text_helpers.h"
#include "value_conversion.h"
#include "window_files.h"

namespace folivra {
namespace {

// Deletes the skin file however loading it ends; the file lives only while the theme loads.
class RemoveOnExit {
  public:
    RemoveOnExit(ContentSchemeState& content, std::string name)
        : content_(content), name_(std::move(name)) {}
    ~RemoveOnExit() { content_.RemoveTempFile(name_); }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

  private:
    ContentSchemeState& content_;
    std::string name_;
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
    const std::string size = StartUp(StartUpValueKind::WindowSize).text;
    platform_.window.SetOuterWidth(SizeWidth(size));
    platform_.window.SetOuterHeight(SizeHeight(size));
}

// 0: no frame; 1: a fixed dialog frame; 2: a sizeable one; anything else keeps the design frame.
void ReaderController::ApplyBorder() {
    switch (StartUpNumber(StartUp(StartUpValueKind::Border))) {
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
    const std::optional<std::string> name = SkinFileName(settings_);
    if (!name) return;
    MemoryStream skin;
    ExtractEntry(content_.ExePath, *name, skin);
    const std::string path = content_.WriteTempFile(*name, skin.Bytes());
    const RemoveOnExit removal(content_, *name);
    platform_.frame.SetThemeIndex(-1);
    platform_.frame.SetThemeFile(path);
    platform_.window.Repaint();
}

}  // namespace folivra

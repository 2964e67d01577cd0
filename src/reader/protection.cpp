// The protection options: the right mouse button withheld, text selection refused.
#include "main_form.h"

namespace folivra {

void TForm_Main::InstallMouseHook() {
    platform_.desktop.InstallRightButtonFilter();
}

// Called whatever the setting says, so the browser's option always matches it.
void TForm_Main::SetTextSelectionOption(bool selectionDisabled) {
    platform_.browser.SetSelectionDisabled(selectionDisabled);
}

}  // namespace folivra

#pragma once

#include <functional>

class QWidget;

namespace folivra {

class ToolbarAdapter;

// The keys people expect of a reader, each running a toolbar command: Alt+Left back, Alt+Right
// forward, Ctrl+F find, Ctrl+P print (with the dialog when offered), Ctrl+plus text size,
// Alt+Page Up and Alt+Page Down previous and next page. A key works only while a shown button
// on the shown toolbar carries its command, and it clicks that button, so a publication that
// offers no print button cannot be printed by a key either.
void InstallToolbarShortcuts(QWidget& window, const ToolbarAdapter& toolbar,
                             std::function<void(int button)> click);

}  // namespace folivra

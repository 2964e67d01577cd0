/*
 * Binds a fixed list of keys to toolbar commands. Each key tries its commands in order and clicks
 * the first button that ToolbarAdapter says offers one. The button is looked up at the moment the
 * key is pressed, so later changes to the toolbar count.
 */
#include "toolbar_shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <initializer_list>
#include <vector>

#include "toolbar_adapter.h"
#include "toolbar_format.h"

namespace folivra {
namespace {

struct KeyCommand {
    QKeySequence key;
    std::vector<CommandCode> codes;  // the first one a button offers is run
};

std::vector<KeyCommand> KeyCommands() {
    using C = CommandCode;
    return {
        {QKeySequence(Qt::ALT | Qt::Key_Left), {C::Back}},
        {QKeySequence(Qt::ALT | Qt::Key_Right), {C::Forward}},
        {QKeySequence(Qt::CTRL | Qt::Key_F), {C::Find}},
        {QKeySequence(Qt::CTRL | Qt::Key_P), {C::PrintWithDialog, C::Print}},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), {C::TextSize}},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), {C::TextSize}},
        {QKeySequence(Qt::ALT | Qt::Key_PageUp), {C::PreviousPage}},
        {QKeySequence(Qt::ALT | Qt::Key_PageDown), {C::NextPage}},
    };
}

}  // namespace

void InstallToolbarShortcuts(QWidget& window, const ToolbarAdapter& toolbar,
                             std::function<void(int)> click) {
    for (const KeyCommand& command : KeyCommands()) {
        // Each shortcut is a child of the window and goes with it; WindowShortcut makes it work
        // anywhere within that window.
        auto* shortcut = new QShortcut(command.key, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window,
                         [&toolbar, click, codes = command.codes] {
                             // Print with the dialog is tried before plain print; when no listed
                             // command is offered, the key does nothing.
                             for (const CommandCode code : codes) {
                                 if (const int button =
                                         toolbar.OfferingButton(static_cast<std::int32_t>(code))) {
                                     click(button);
                                     return;
                                 }
                             }
                         });
    }
}

}  // namespace folivra

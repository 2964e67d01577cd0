#include "toolbar_shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <initializer_list>
#include <vector>

#include "toolbar_adapter.h"

namespace folivra {
namespace {

struct KeyCommand {
    QKeySequence key;
    std::vector<std::int32_t> codes;  // the first one a button offers is run
};

std::vector<KeyCommand> KeyCommands() {
    return {
        {QKeySequence(Qt::ALT | Qt::Key_Left), {13}},
        {QKeySequence(Qt::ALT | Qt::Key_Right), {14}},
        {QKeySequence(Qt::CTRL | Qt::Key_F), {7}},
        {QKeySequence(Qt::CTRL | Qt::Key_P), {12, 4}},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), {5}},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), {5}},
        {QKeySequence(Qt::ALT | Qt::Key_PageUp), {0}},
        {QKeySequence(Qt::ALT | Qt::Key_PageDown), {1}},
    };
}

}  // namespace

void InstallToolbarShortcuts(QWidget& window, const ToolbarAdapter& toolbar,
                             std::function<void(int)> click) {
    for (const KeyCommand& command : KeyCommands()) {
        auto* shortcut = new QShortcut(command.key, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window,
                         [&toolbar, click, codes = command.codes] {
                             for (const std::int32_t code : codes) {
                                 if (const int button = toolbar.OfferingButton(code)) {
                                     click(button);
                                     return;
                                 }
                             }
                         });
    }
}

}  // namespace folivra

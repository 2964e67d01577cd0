#include "protection_filters.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace folivra {
namespace {

const QString kSelectionScriptName = QStringLiteral("folivra-no-text-selection");

// Runs in every frame as its document is created, in a world of its own that page scripts cannot
// reach. The style sheet keeps text from looking selectable; the events stop every selection a
// user can start (a drag, a double or triple click, Ctrl+A), whatever the page's own style sheets
// or inline styles say; a selection that appears anyway is dropped. Form fields stay editable.
const char* const kSelectionScript = R"JS(
(() => {
  try {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(':not(input):not(textarea) { -webkit-user-select: none !important;' +
                      ' user-select: none !important; }');
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  } catch (error) {
  }
  const inField = (node) => {
    const element = node && (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement);
    return !!element && (element.isContentEditable || !!element.closest('input, textarea'));
  };
  window.addEventListener('selectstart', (event) => {
    if (!inField(event.target)) event.preventDefault();
  }, true);
  document.addEventListener('selectionchange', () => {
    const selection = document.getSelection();
    if (!selection || selection.isCollapsed || inField(document.activeElement)) return;
    if (!inField(selection.anchorNode)) selection.removeAllRanges();
  });
})();
)JS";

bool IsRightButtonEvent(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
        case QEvent::ContextMenu:
            return static_cast<const QContextMenuEvent&>(event).reason() ==
                   QContextMenuEvent::Mouse;
        default:
            return false;
    }
}

}  // namespace

RightButtonFilter::RightButtonFilter() {
    QCoreApplication::instance()->installEventFilter(this);
}

// Windows receive mouse events before their widgets, so the button is stopped before anything
// under the pointer, the web engine included, sees it.
bool RightButtonFilter::eventFilter(QObject* watched, QEvent* event) {
    return IsRightButtonEvent(*event) || QObject::eventFilter(watched, event);
}

void SetSelectionBlocked(QWebEnginePage& page, bool blocked) {
    QWebEngineScriptCollection& scripts = page.scripts();
    const QList<QWebEngineScript> present = scripts.find(kSelectionScriptName);
    if (!blocked) {
        for (const QWebEngineScript& script : present) scripts.remove(script);
        return;
    }
    if (!present.isEmpty()) return;
    QWebEngineScript script;
    script.setName(kSelectionScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setSourceCode(QString::fromUtf8(kSelectionScript));
    scripts.insert(script);
}

}  // namespace folivra

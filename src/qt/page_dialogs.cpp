/*
 * Shows a page's alert, confirm and prompt boxes without blocking the window. Each box is
 * non-modal, and Ask waits for it in a nested event loop, so it can return the answer while the
 * window keeps handling its own events. The constructor resets the box count and the stop choice
 * whenever a load starts. Ask reads both: it adds the stop checkbox from the second box on, and
 * records a ticked checkbox.
 */
#include "page_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "escape_key.h"
#include "reader_messages.h"

namespace folivra {

PageDialogs::PageDialogs(QWebEnginePage& page) : QObject(&page), page_(page) {
    connect(&page_, &QWebEnginePage::loadStarted, this, [this] {
        shown_ = 0;
        stopped_ = false;
    });
}

// Not modal: a modal box would shut the window's own ways of closing, and a page raising one box
// after another would keep it open for good.
std::optional<QString> PageDialogs::Ask(Kind kind, const QString& text, const QString& value) {
    // Once the page is stopped, every box is answered at once with nothing, so a confirm or a
    // prompt reads as cancelled.
    if (stopped_) return std::nullopt;
    QWidget* view = QWebEngineView::forPage(&page_);
    QDialog box(view != nullptr ? view->window() : nullptr, Qt::Dialog);
    box.setObjectName(QStringLiteral("PageDialog"));
    box.setWindowTitle(QString::fromLatin1(reader_messages::kPageDialogCaption));
    box.setWindowModality(Qt::NonModal);
    KeepOwnEscape(box);  // Esc there answers the box, it does not close the reader
    auto* column = new QVBoxLayout(&box);
    auto* label = new QLabel(text, &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    column->addWidget(label);
    QLineEdit* field = nullptr;
    if (kind == Kind::Prompt) {
        field = new QLineEdit(value, &box);
        column->addWidget(field);
    }
    QCheckBox* stop = nullptr;
    // shown_ is raised before the test, so the first box counts 1 and has no checkbox, and the
    // second counts 2 and gets one.
    if (++shown_ >= 2) {
        stop = new QCheckBox(QString::fromLatin1(reader_messages::kStopPageDialogs), &box);
        stop->setObjectName(QStringLiteral("StopPageDialogs"));
        column->addWidget(stop);
    }
    auto* buttons =
        new QDialogButtonBox(kind == Kind::Alert ? QDialogButtonBox::Ok
                                                 : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                             &box);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    // The loop ends when the box finishes or when a new page starts loading; in the latter case
    // the box's result was never set to Accepted, so nothing is returned.
    QEventLoop loop;
    connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(&page_, &QWebEnginePage::loadStarted, &loop, &QEventLoop::quit);
    box.show();
    box.activateWindow();
    loop.exec();
    // The stop choice is kept whatever button answered the box.
    if (stop != nullptr && stop->isChecked()) stopped_ = true;
    if (box.result() != QDialog::Accepted) return std::nullopt;
    // An accepted alert or confirm returns an empty string rather than nothing, which is how
    // callers tell acceptance.
    return field != nullptr ? field->text() : QString();
}

}  // namespace folivra

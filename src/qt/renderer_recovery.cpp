/*
 * Shows a bar over the page when its render process ends other than normally, and hides it again
 * once its button reloads the page.
 */
#include "renderer_recovery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWebEnginePage>

#include "reader_messages.h"

namespace folivra {

RendererRecovery::RendererRecovery(QWebEnginePage& page, QWidget* parent)
    : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("PageStoppedBar"));
    setAutoFillBackground(true);
    auto* text = new QLabel(QString::fromLatin1(reader_messages::kPageStopped), this);
    text->setObjectName(QStringLiteral("PageStoppedText"));
    auto* reload = new QPushButton(QString::fromLatin1(reader_messages::kReload), this);
    reload->setObjectName(QStringLiteral("PageStoppedReload"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(text, 1);
    row->addWidget(reload);
    // Hidden from the start, so the bar takes no room while the page renders.
    hide();
    connect(reload, &QPushButton::clicked, this, &RendererRecovery::Reload);
    // A normal end is the page going away with the window, not a failure.
    connect(&page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus) show();
            });
}

void RendererRecovery::Reload() {
    // Hides first, so the bar is gone while the new renderer loads; it comes back only on another
    // abnormal end.
    hide();
    page_.triggerAction(QWebEnginePage::Reload);
}

}  // namespace folivra

#include "start_checks.h"

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <vector>

#include "reader_messages.h"

namespace folivra {
namespace {

// Qt takes a plain function as its message handler, so what it holds lives here, for the
// guard's lifetime only.
struct HeldMessage {
    QtMsgType type;
    QString text;
    QByteArray file, function, category;
    int line;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;

void HoldOrRefuse(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", reader_messages::kNoDisplay);
        std::fflush(stderr);
        _exit(1);
    }
    heldMessages->push_back(
        {type, text, context.file, context.function, context.category, context.line});
}

}  // namespace

std::optional<const char*> RootWithoutSandbox(const QStringList& arguments) {
    if (geteuid() != 0) return std::nullopt;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return std::nullopt;
    const QString engineFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    if (engineFlags.split(u' ', Qt::SkipEmptyParts).contains(QLatin1String("--no-sandbox")) ||
        arguments.contains(QLatin1String("--no-sandbox"))) {
        return std::nullopt;
    }
    return reader_messages::kRootWithoutSandbox;
}

DisplayStartGuard::DisplayStartGuard() {
    heldMessages = new std::vector<HeldMessage>;
    previousHandler = qInstallMessageHandler(HoldOrRefuse);
}

DisplayStartGuard::~DisplayStartGuard() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : *heldMessages) {
        const QMessageLogContext context(held.file.constData(), held.line,
                                         held.function.constData(), held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
    delete heldMessages;
    heldMessages = nullptr;
}

}  // namespace folivra

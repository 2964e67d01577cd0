#include "start_checks.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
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

// Why the platform plug-in named in Qt's message "Could not load the Qt platform plugin "xcb" in
// "" even though it was found." does not load: the loader's own words, such as "libxcb-icccm.so.4:
// cannot open shared object file: No such file or directory". Empty when it loads.
QString PluginLoadFailure(const QString& message) {
    static const QRegularExpression named(QStringLiteral("platform plugin \"([a-z0-9_-]+)\""));
    const QRegularExpressionMatch match = named.match(message);
    if (!match.hasMatch()) return {};
    const QString file = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms/libq") + match.captured(1) + ".so";
    void* plugin = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (plugin) {
        dlclose(plugin);
        return {};
    }
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QString();
}

void HoldOrRefuse(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        heldMessages->push_back({type, text, {}, {}, {}, 0});
        const std::string sentence = StartFailure(
            [](QStringList texts) {
                for (const HeldMessage& held : *heldMessages) texts << held.text;
                return texts;
            }({}),
            qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            PluginLoadFailure);
        std::fprintf(stderr, "%s\n", sentence.c_str());
        std::fflush(stderr);
        _exit(1);
    }
    heldMessages->push_back(
        {type, text, context.file, context.function, context.category, context.line});
}

}  // namespace

std::string StartFailure(const QStringList& messages, const QString& display,
                         const QString& waylandDisplay,
                         const std::function<QString(const QString&)>& pluginFailure) {
    if (display.isEmpty() && waylandDisplay.isEmpty()) return reader_messages::kNoDisplay;
    // Qt tried its Wayland plug-in first where it has one; only X11 was left.
    if (display.isEmpty()) return reader_messages::kNoXWayland;
    QString reason;
    for (const QString& message : messages) {
        if (message.contains(QLatin1String("could not connect to display"))) {
            reason = message.trimmed();
            break;
        }
        if (reason.isEmpty()) reason = pluginFailure(message);
    }
    // Else Qt's first words, which name what failed.
    if (reason.isEmpty() && !messages.isEmpty()) reason = messages.back().section(u'\n', 0, 0);
    if (reason.endsWith(u'.')) reason.chop(1);
    return reader_messages::kWindowSystemFailed + reason.toStdString() + ".";
}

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

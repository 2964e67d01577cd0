#pragma once

#include <QStringList>
#include <functional>
#include <optional>
#include <string>

// What keeps the reader from starting on an odd machine, said in one sentence on standard error
// (reader_messages.h) instead of a black window or an abort. See docs/platform.md.
namespace folivra {

// Run as root, the web engine refuses its sandbox and shows nothing: the sentence to print, unless
// the user turned the sandbox off themselves (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among
// the program's or the engine's arguments). The product never turns it off on its own.
std::optional<const char*> RootWithoutSandbox(const QStringList& arguments);

// The sentence for Qt's failure to start its window system, from its messages until then (the
// fatal one last): no display named at all, a Wayland session without X11 (Qt's Wayland plug-in,
// where it has one, failed too), else the plug-in's own reason, that is a display
// that cannot be reached or, as pluginFailure tells for a message naming a platform plug-in, a
// library that plug-in cannot load; else Qt's own words.
std::string StartFailure(const QStringList& messages, const QString& display,
                         const QString& waylandDisplay,
                         const std::function<QString(const QString&)>& pluginFailure);

// While it lives, a failure of Qt to open its display (no display at all, one that cannot be
// reached, no platform plug-in that works) prints the one sentence of StartFailure and ends the
// program with status 1, instead of Qt's abort. Qt's other messages meanwhile are held back and
// passed on when the guard goes, so a start that works loses none of them.
class DisplayStartGuard {
  public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;
};

}  // namespace folivra

#pragma once

#include <QStringList>
#include <optional>

// What keeps the reader from starting on an odd machine, said in one sentence on standard error
// (reader_messages.h) instead of a black window or an abort. See docs/platform.md.
namespace folivra {

// Run as root, the web engine refuses its sandbox and shows nothing: the sentence to print, unless
// the user turned the sandbox off themselves (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among
// the program's or the engine's arguments). The product never turns it off on its own.
std::optional<const char*> RootWithoutSandbox(const QStringList& arguments);

// While it lives, a failure of Qt to open its display (no display at all, one that cannot be
// reached, no platform plug-in that works) prints the one sentence and ends the program with
// status 1, instead of Qt's abort. Qt's other messages meanwhile are held back and passed on
// when the guard goes, so a start that works loses none of them.
class DisplayStartGuard {
  public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;
};

}  // namespace folivra

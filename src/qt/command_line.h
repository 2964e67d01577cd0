#pragma once

#include <QStringList>

// The command-line switches a COM server answers on the original platform. There is nothing to
// register on this one, so the reader accepts them and does no registration (docs/platform.md).
namespace folivra {

enum class ComServerSwitch { None, RegServer, UnregServer, Automation, Embedding };

// "/REGSERVER", "-regserver" and so on: "/" or "-", then the name in any letter case.
ComServerSwitch ParseComServerSwitch(const QString& argument);

// True when the arguments ask only to register or unregister the program: it then ends at once.
bool IsRegistrationOnlyStart(const QStringList& arguments);

}  // namespace folivra

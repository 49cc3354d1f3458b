#pragma once

#include <QIcon>
#include <QString>

namespace packaging {

// The name of the program's desktop entry (without ".desktop"), which is also the name of its
// icon in the icon theme: "pl.talven.wykresy" for "wykresy".
QString desktopId(const QString& program);

// The program's icon in every size drawn for it, from the resources built into the program.
QIcon programIcon(const QString& program);

// The version of the programs, the project's own; the help of every window names it.
QString programVersion();

// Every window of the running program carries its icon, and the desktop (the Wayland
// compositor above all, which takes no window icon) finds the program's entry and icon. The
// program's version becomes the application's.
void identifyAs(const QString& program);

} // namespace packaging

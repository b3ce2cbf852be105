#pragma once

#include <QIcon>

// The program's own pictures, drawn with QPainter on a 24-unit grid at every size asked for.
namespace Icons {
enum class Toolbar {
    NewFile,
    OpenFile,
    SaveFile,
    CommRead,
    CommPort,
    CommWrite,
    Cut,
    Copy,
    Paste,
    Delete,
    Options,
    About,
    Undo,
    Redo
};
QIcon ForToolbar(Toolbar which);
// The button that opens the entries a menu bar or toolbar has no room for.
QIcon Extension(Qt::Orientation orientation);
QIcon Application();
// Talvora_SetO's window.
QIcon Dealer();
} // namespace Icons

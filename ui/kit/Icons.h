#pragma once

#include <QIcon>
#include <QSize>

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
// The toolbar's pictures are a quarter inch square.
inline constexpr int ToolbarTwips = 360;
int ToolbarSide(double logicalDpi);
// Draws every toolbar picture at `size` (device pixels, normal and disabled) on a second
// thread, for ForToolbar's icons to take when they are first asked for that size: the toolbar
// is built and laid out meanwhile, with a core to spare. The palette's ink is taken when made.
// It must end before the application object does: the end waits for the drawing thread, and
// icons asked for later draw their pictures themselves.
class ToolbarAhead {
public:
    explicit ToolbarAhead(const QSize &size);
    ~ToolbarAhead();
    ToolbarAhead(const ToolbarAhead &) = delete;
    ToolbarAhead &operator=(const ToolbarAhead &) = delete;
};
// The button that opens the entries a menu bar or toolbar has no room for.
QIcon Extension(Qt::Orientation orientation);
QIcon Application();
} // namespace Icons

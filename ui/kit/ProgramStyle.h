#pragma once

#include <QProxyStyle>

// The platform's style with the program's own pictures where the style would read image files:
// the menu bar and toolbar build their extension buttons up front, and reading the style's
// picture for them loads every image format plug-in before the first window is shown.
// A toolbar across the window is painted by the style at a narrow width and stretched: the
// style's translucent one-pixel lines along a wide toolbar are blended pixel by pixel, and the
// raster engine hands such long runs to worker threads it starts for them, which cost the
// window's first paint more than the rest of its toolbars. A tall vertical scroll bar is
// painted by the style in bands of rows for the same reason: its shaded groove and slider,
// handed over in one piece, are such work (1 ms of the first paint, where the bands take
// 0.4). An item view's row panel that the Fusion style would leave empty is not handed to it:
// it works out its colours for every cell before finding it has nothing to draw.
class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

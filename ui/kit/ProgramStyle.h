#pragma once

#include <QProxyStyle>

// The platform's style with the program's own pictures where the style would read image files:
// the menu bar and toolbar build their extension buttons up front, and reading the style's
// picture for them loads every image format plug-in before the first window is shown.
class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

#include "ProgramStyle.h"

#include "Icons.h"

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                 const QWidget *widget) const {
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return Icons::Extension(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton:
        return Icons::Extension(Qt::Vertical);
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

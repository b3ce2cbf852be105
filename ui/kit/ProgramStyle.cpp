#include "ProgramStyle.h"

#include "Icons.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QStyleOptionToolBar>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <utility>

namespace {
// The width a toolbar is painted at before it is stretched: both ends as the style draws them,
// and a middle that is the same in every column.
constexpr int NarrowToolBar = 64;
// The rows of a tall scroll bar the style paints at once (device pixels): the raster engine
// hands a fill of more rows than about a hundred to worker threads.
constexpr int ScrollBarBand = 64;
} // namespace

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

void ProgramStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const {
    const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
    if (element != CE_ToolBar || !bar || !(bar->state & State_Horizontal) ||
        bar->rect.width() <= 2 * NarrowToolBar || bar->rect.height() <= 0 ||
        painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QImage narrow(QSize(NarrowToolBar, bar->rect.height()) * dpr,
                  QImage::Format_ARGB32_Premultiplied);
    narrow.setDevicePixelRatio(dpr);
    narrow.fill(Qt::transparent);
    {
        QStyleOptionToolBar small(*bar);
        small.rect = QRect(0, 0, NarrowToolBar, bar->rect.height());
        QPainter p(&narrow);
        p.setRenderHints(painter->renderHints());
        QProxyStyle::drawControl(element, &small, &p, widget);
    }
    // The ends as painted, the middle column repeated across the rest.
    const QRect r = bar->rect;
    const int end = NarrowToolBar / 2;
    const int w = int(end * dpr);
    const int h = narrow.height();
    painter->drawImage(QRect(r.left(), r.top(), end, r.height()), narrow, QRect(0, 0, w, h));
    painter->drawImage(QRect(r.right() + 1 - end, r.top(), end, r.height()), narrow,
                       QRect(narrow.width() - w, 0, w, h));
    painter->drawImage(QRect(r.left() + end, r.top(), r.width() - 2 * end, r.height()), narrow,
                       QRect(w - 1, 0, 1, h));
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                      QPainter *painter, const QWidget *widget) const {
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const int band = std::max(1, int(ScrollBarBand / dpr));
    if (control != CC_ScrollBar || !slider || slider->orientation != Qt::Vertical ||
        option->rect.height() <= band || painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A band asks the style only for the parts it crosses (with a margin for their edges);
    // the groove runs through every band.
    const std::pair<SubControl, QRect> parts[] = {
        {SC_ScrollBarSubLine, subControlRect(control, option, SC_ScrollBarSubLine, widget)},
        {SC_ScrollBarAddLine, subControlRect(control, option, SC_ScrollBarAddLine, widget)},
        {SC_ScrollBarSlider, subControlRect(control, option, SC_ScrollBarSlider, widget)}};
    const QRect r = option->rect;
    QStyleOptionSlider bandOption(*slider);
    for (int top = r.top(); top <= r.bottom(); top += band) {
        const QRect bandRect(r.left(), top, r.width(), band);
        bandOption.subControls =
            slider->subControls & ~(SC_ScrollBarSubLine | SC_ScrollBarAddLine | SC_ScrollBarSlider);
        for (const auto &[part, rect] : parts)
            if (rect.adjusted(-2, -2, 2, 2).intersects(bandRect))
                bandOption.subControls |= slider->subControls & part;
        painter->save();
        painter->setClipRect(bandRect, Qt::IntersectClip);
        QProxyStyle::drawComplexControl(control, &bandOption, painter, widget);
        painter->restore();
    }
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const {
    // Fusion paints a row panel only for a selected or an alternate row.
    if (element == PE_PanelItemViewRow) {
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
        if (item && !(item->state & State_Selected) &&
            !(item->features & QStyleOptionViewItem::Alternate) &&
            baseStyle()->name() == QLatin1String("fusion"))
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

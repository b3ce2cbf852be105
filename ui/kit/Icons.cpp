/*
 * Draws the program's icons with QPainter on a 24-unit grid that is scaled to whatever size is
 * asked for. Each icon is a DrawnIconEngine that holds a drawing function and keeps every pixmap
 * it makes, keyed by size, mode and state. A toolbar icon first tries a picture that ToolbarAhead
 * drew on a worker thread into the shared AheadPictures, used only when its size and ink match;
 * otherwise it draws the picture on the calling thread. The worker takes its ink from a
 * thread-local set on that thread, not from the palette. ToolbarAhead's destructor waits for the
 * worker and empties the shared state.
 */
#include "Icons.h"

#include "Theme.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {
using Draw = std::function<void(QPainter &)>;

// The ink of pictures drawn ahead on a second thread, which must not read the application's
// palette; the main thread reads it when it draws.
thread_local std::optional<QColor> t_aheadInk;

// Outlines and marks: dark on a light palette, light on a dark one, read when drawn.
QColor Ink() {
    // Only the worker thread sets t_aheadInk. The main thread reads the palette on every call, so
    // a switch between light and dark changes the ink of pictures drawn after it.
    if (t_aheadInk)
        return *t_aheadInk;
    return Theme::IsDark(QGuiApplication::palette()) ? QColor(208, 214, 224) : QColor(45, 55, 72);
}
// These colours stay the same on any palette; only Ink follows the theme.
const QColor Paper(252, 252, 250);
const QColor Blue(38, 104, 196);
const QColor Green(46, 150, 82);
const QColor Orange(222, 132, 30);
const QColor Red(206, 52, 52);
const QColor Folder(232, 184, 72);

void PaintPicture(QPainter *painter, const QRect &rect, QIcon::Mode mode, const Draw &draw) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Translating before scaling puts the grid's origin at the rect's corner. For example, a
    // 36-pixel rect gives 1.5 pixels per unit, and a rect whose width and height differ stretches
    // the picture.
    painter->scale(rect.width() / 24.0, rect.height() / 24.0);
    if (mode == QIcon::Disabled)
        painter->setOpacity(0.35);
    draw(*painter);
    // Restoring returns the caller's transform, opacity and hints, which the drawing functions
    // change freely.
    painter->restore();
}

QImage DrawImage(const QSize &size, QIcon::Mode mode, const Draw &draw) {
    // The image is premultiplied ARGB filled with transparent pixels, so antialiased edges blend
    // onto any background. A QImage can be painted on the worker thread.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintPicture(&p, QRect(QPoint(0, 0), size), mode, draw);
    return image;
}

// Counts the enumerators from NewFile (0) through Redo, the last one: 14 pictures, or 28 images
// with their disabled forms.
constexpr int ToolbarPictures = int(Icons::Toolbar::Redo) + 1;

// The toolbar's pictures drawn ahead (Icons::ToolbarAhead), normal and disabled for each,
// at one size and in one ink. Only the main thread touches this; the second thread hands its
// pictures over through the future.
struct AheadPictures {
    QSize size;
    // The ink is stored as QRgb so that TakeAhead compares it exactly with the current Ink().
    QRgb ink = 0;
    // The future is valid from the moment ToolbarAhead starts the worker until TakeAhead collects
    // its result.
    std::future<std::vector<QImage>> pending;
    // Holds two images per entry, normal then disabled, at index 2 * entry.
    std::vector<QImage> images;
};

AheadPictures &Ahead() {
    static AheadPictures ahead;
    return ahead;
}

// A picture drawn ahead for this toolbar entry, size and mode; a null image when there is
// none (yet): the caller then draws it itself rather than wait.
QImage TakeAhead(int which, const QSize &size, QIcon::Mode mode) {
    AheadPictures &a = Ahead();
    // wait_for with zero time polls without blocking. get() leaves the future invalid, so the
    // images are moved over once and later calls read them directly.
    if (a.pending.valid() &&
        a.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        a.images = a.pending.get();
    // An ahead picture drawn at 36x36 does not serve a 72x72 request, nor one made after the
    // palette turned dark. Active and Selected are never drawn ahead, so all three cases return
    // null and the caller draws the picture itself.
    if (a.images.empty() || size != a.size || Ink().rgba() != a.ink ||
        (mode != QIcon::Normal && mode != QIcon::Disabled))
        return QImage();
    // For example, disabled Copy (entry 7) is image 2 * 7 + 1 = 15.
    return a.images[2 * which + (mode == QIcon::Disabled ? 1 : 0)];
}

class DrawnIconEngine : public QIconEngine {
public:
    // `toolbar`: the Icons::Toolbar entry this picture is, whose pictures may be drawn ahead.
    explicit DrawnIconEngine(Draw draw, int toolbar = -1)
        : m_draw(std::move(draw)), m_toolbar(toolbar) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        PaintPicture(painter, rect, mode, m_draw);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        // A toolbar asks again at every paint of its buttons; the picture is drawn once for
        // each size and mode.
        const auto key = std::make_tuple(size.width(), size.height(), int(mode), int(state));
        // A linear search over the few sizes and modes an icon is asked for.
        for (const auto &[k, drawn] : m_drawn)
            if (k == key)
                return drawn;
        QPixmap pm;
        if (QImage ahead = m_toolbar >= 0 ? TakeAhead(m_toolbar, size, mode) : QImage();
            !ahead.isNull()) {
            pm = QPixmap::fromImage(std::move(ahead));
        } else {
            // A new QPixmap's contents are undefined, hence the transparent fill before painting.
            pm = QPixmap(size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
        }
        // Entries are never removed, so each distinct request stays cached for the engine's
        // lifetime.
        m_drawn.emplace_back(key, pm);
        return pm;
    }
    // The copy gets the drawing function and the toolbar entry but an empty cache, so it draws its
    // pictures again.
    QIconEngine *clone() const override { return new DrawnIconEngine(m_draw, m_toolbar); }

private:
    Draw m_draw;
    int m_toolbar;
    std::vector<std::pair<std::tuple<int, int, int, int>, QPixmap>> m_drawn;
};

QIcon Make(Draw draw) {
    // Without a toolbar entry (-1) the engine never takes ahead pictures.
    return QIcon(new DrawnIconEngine(std::move(draw)));
}

// The default Ink() is evaluated at each call, so outlines follow the current ink.
QPen Outline(const QColor &c = Ink(), double w = 1.2) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page whose top-right corner is folded by `fold` units. For the rect (4.5, 2.5, 14, 19) the cut
// runs from (13.5, 2.5) to (18.5, 7.5).
void Page(QPainter &p, const QRectF &r) {
    QPainterPath path;
    const double fold = 5;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Outline());
    p.setBrush(Paper);
    // The Paper fill covers whatever lies beneath, so Copy's second page hides part of its first.
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    // Without a brush, only the fold's two edges are stroked.
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

void Arrow(QPainter &p, QPointF from, QPointF to, const QColor &c) {
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    // u is the unit direction and n its perpendicular. The head's tip lies 2.5 units beyond `to`
    // and its base 3.5 units behind it, 8 units wide, which covers the thick line's round cap.
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF head;
    head << to + u * 2.5 << to - u * 3.5 + n * 4 << to - u * 3.5 - n * 4;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

// A small hand-held radio at the left of read/write pictures.
void Radio(QPainter &p, double x) {
    p.setPen(Outline());
    p.setBrush(QColor(70, 74, 82));
    // The antenna, then the body, then the screen and a 2x2 keypad on the body.
    p.drawRect(QRectF(x + 2, 2, 1.8, 6));
    p.drawRoundedRect(QRectF(x, 7, 9, 15), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 215, 150));
    p.drawRect(QRectF(x + 1.5, 9, 6, 3.5));
    p.setBrush(QColor(150, 150, 160));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            p.drawEllipse(QRectF(x + 1.8 + c * 3.2, 14.5 + r * 3.2, 2.2, 2.2));
}

void Computer(QPainter &p, double x) {
    p.setPen(Outline());
    p.setBrush(QColor(210, 225, 245));
    p.drawRoundedRect(QRectF(x, 5, 11, 9), 1, 1);
    p.setBrush(Ink());
    p.drawRect(QRectF(x + 4.5, 14, 2, 3));
    p.drawRect(QRectF(x + 2, 17, 7, 1.5));
}

// Returns a drawing function that may run on the worker thread. Its colours come from Ink(), which
// gives t_aheadInk there.
Draw DrawFor(Icons::Toolbar which) {
    using Icons::Toolbar;
    switch (which) {
    case Toolbar::NewFile:
        return [](QPainter &p) {
            Page(p, QRectF(4.5, 2.5, 14, 19));
            p.setPen(Outline(Orange, 1.6));
            const QPointF c(17, 17);
            for (int i = 0; i < 4; ++i) {
                // Four lines in steps of 45 degrees through (17, 17), each 7.2 units long, make an
                // eight-pointed star on the page.
                const double a = i * M_PI / 4;
                const QPointF d(3.6 * std::cos(a), 3.6 * std::sin(a));
                p.drawLine(c - d, c + d);
            }
        };
    case Toolbar::OpenFile:
        return [](QPainter &p) {
            p.setPen(Outline());
            p.setBrush(Folder.darker(115));
            QPainterPath back;
            back.moveTo(2, 19.5);
            back.lineTo(2, 5);
            back.lineTo(8, 5);
            back.lineTo(10, 7);
            back.lineTo(19, 7);
            back.lineTo(19, 10);
            p.drawPath(back);
            QPainterPath front;
            front.moveTo(2, 19.5);
            // The front flap is drawn after the back, so it overlaps it.
            front.lineTo(5.5, 10);
            front.lineTo(22.5, 10);
            front.lineTo(19, 19.5);
            front.closeSubpath();
            p.setBrush(Folder);
            p.drawPath(front);
        };
    case Toolbar::SaveFile:
        return [](QPainter &p) {
            p.setPen(Outline());
            p.setBrush(Blue);
            QPainterPath disk;
            disk.moveTo(3, 3);
            disk.lineTo(18, 3);
            disk.lineTo(21, 6);
            disk.lineTo(21, 21);
            disk.lineTo(3, 21);
            disk.closeSubpath();
            p.drawPath(disk);
            p.setBrush(Paper);
            p.drawRect(QRectF(6, 3, 11, 7));
            p.setBrush(QColor(225, 230, 238));
            p.drawRect(QRectF(6, 13, 12, 8));
            p.setPen(Qt::NoPen);
            p.setBrush(Ink());
            p.drawRect(QRectF(13.5, 4.5, 2, 4));
        };
    case Toolbar::CommRead:
        return [](QPainter &p) {
            Radio(p, 1);
            Computer(p, 12.5);
            // The arrow points from the radio toward the computer. CommWrite uses the same scene
            // with the arrow reversed.
            Arrow(p, QPointF(9.5, 19.5), QPointF(15.5, 19.5), Green);
        };
    case Toolbar::CommPort:
        return [](QPainter &p) {
            // A nine-pin serial connector seen from the front.
            QPainterPath shell;
            shell.moveTo(2, 7);
            shell.lineTo(22, 7);
            shell.lineTo(19.5, 17);
            shell.lineTo(4.5, 17);
            shell.closeSubpath();
            p.setPen(Outline());
            p.setBrush(QColor(170, 178, 190));
            p.drawPath(shell);
            p.setPen(Qt::NoPen);
            p.setBrush(Ink());
            for (int i = 0; i < 5; ++i)
                p.drawEllipse(QPointF(5.6 + i * 3.2, 10.3), 1.1, 1.1);
            // The lower row of four sits half a pin spacing (1.6) in from the upper five, as on
            // the connector.
            for (int i = 0; i < 4; ++i)
                p.drawEllipse(QPointF(7.2 + i * 3.2, 13.8), 1.1, 1.1);
        };
    case Toolbar::CommWrite:
        return [](QPainter &p) {
            Radio(p, 1);
            Computer(p, 12.5);
            Arrow(p, QPointF(16, 19.5), QPointF(10, 19.5), Orange);
        };
    case Toolbar::Cut:
        return [](QPainter &p) {
            p.setPen(Outline(Ink(), 1.6));
            p.drawLine(QPointF(7.5, 3), QPointF(15, 15));
            p.drawLine(QPointF(16.5, 3), QPointF(9, 15));
            p.setPen(Outline(Red, 1.8));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(7.5, 18), 3.2, 3.2);
            p.drawEllipse(QPointF(16.5, 18), 3.2, 3.2);
        };
    case Toolbar::Copy:
        return [](QPainter &p) {
            Page(p, QRectF(3, 2.5, 11.5, 14.5));
            Page(p, QRectF(9.5, 7, 11.5, 14.5));
        };
    case Toolbar::Paste:
        return [](QPainter &p) {
            p.setPen(Outline());
            p.setBrush(QColor(196, 150, 96));
            p.drawRoundedRect(QRectF(3, 4, 14, 18), 1.5, 1.5);
            p.setBrush(QColor(180, 184, 192));
            p.drawRoundedRect(QRectF(7, 2, 6, 4), 1, 1);
            Page(p, QRectF(10, 9, 11, 13));
        };
    case Toolbar::Delete:
        return [](QPainter &p) {
            p.setPen(QPen(Red, 3.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
        };
    case Toolbar::Options:
        return [](QPainter &p) {
            // Three sliders, as on a radio's settings page.
            for (int i = 0; i < 3; ++i) {
                const double y = 5.5 + i * 6.5;
                p.setPen(Outline(Ink(), 1.6));
                p.drawLine(QPointF(3, y), QPointF(21, y));
                // The knobs sit at x = 15, 8 and 13, so the middle slider (orange) stands apart
                // from the two blue ones.
                const double x = i == 0 ? 15 : i == 1 ? 8 : 13;
                p.setPen(Outline());
                p.setBrush(i == 1 ? Orange : Blue);
                p.drawRoundedRect(QRectF(x - 2.2, y - 2.8, 4.4, 5.6), 1, 1);
            }
        };
    case Toolbar::About:
        return [](QPainter &p) {
            p.setPen(Outline(Blue.darker(130)));
            p.setBrush(Blue);
            p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(12, 7.5), 1.6, 1.6);
            p.drawRoundedRect(QRectF(10.6, 10.5, 2.8, 8), 1, 1);
        };
    case Toolbar::Undo:
    case Toolbar::Redo: {
        // Redo is captured by value, so the lambda outlives this call.
        const bool redo = which == Toolbar::Redo;
        return [redo](QPainter &p) {
            // A curved arrow turning back (undo) or on (redo).
            if (redo) {
                // Maps x to 24 - x, mirroring about the grid's centre line. For example, the
                // head's tip at x = 2.5 lands at 21.5.
                p.translate(24, 0);
                p.scale(-1, 1);
            }
            p.setPen(QPen(Blue, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            QPainterPath path;
            path.moveTo(7, 9);
            path.lineTo(14, 9);
            path.cubicTo(22, 9, 22, 20, 14, 20);
            path.lineTo(9, 20);
            p.drawPath(path);
            p.setPen(Qt::NoPen);
            p.setBrush(Blue);
            QPolygonF head;
            head << QPointF(2.5, 9) << QPointF(8.5, 4) << QPointF(8.5, 14);
            p.drawPolygon(head);
        };
    }
    }
    // Reached only for a value outside the enumerators; the result is an empty function.
    return Draw();
}
} // namespace

namespace Icons {
QIcon ForToolbar(Toolbar which) {
    // Passing the entry's index lets this icon take the pictures drawn ahead.
    return QIcon(new DrawnIconEngine(DrawFor(which), int(which)));
}

int ToolbarSide(double logicalDpi) {
    // At 1440 twips per inch, 360 twips at 96 logical dpi come to 24 pixels, and at 144 dpi to 36.
    return Twips::ToPixels(ToolbarTwips, logicalDpi);
}

ToolbarAhead::ToolbarAhead(const QSize &size) {
    AheadPictures &a = Ahead();
    // Only one batch exists at a time: while a batch is pending or its images are kept, a second
    // ToolbarAhead starts nothing.
    if (a.pending.valid() || !a.images.empty())
        return;
    // The ink is read here on the main thread and captured by value, so the worker never touches
    // the palette.
    const QColor ink = Ink();
    a.size = size;
    a.ink = ink.rgba();
    // std::launch::async forces a new thread. Setting t_aheadInk there makes every Ink() call in
    // DrawFor's functions return this colour.
    a.pending = std::async(std::launch::async, [size, ink] {
        t_aheadInk = ink;
        std::vector<QImage> images;
        images.reserve(2 * ToolbarPictures);
        for (int which = 0; which < ToolbarPictures; ++which) {
            const Draw draw = DrawFor(Toolbar(which));
            images.push_back(DrawImage(size, QIcon::Normal, draw));
            images.push_back(DrawImage(size, QIcon::Disabled, draw));
        }
        return images;
    });
}

ToolbarAhead::~ToolbarAhead() {
    AheadPictures &a = Ahead();
    // Waiting here keeps the worker from outliving the application. Emptying the images afterwards
    // makes TakeAhead return null, so later icons draw their pictures themselves.
    if (a.pending.valid())
        a.pending.wait();
    a.pending = {};
    a.images.clear();
    a.size = QSize();
}

QIcon Extension(Qt::Orientation orientation) {
    return Make([orientation](QPainter &p) {
        // Two chevrons pointing where the hidden entries continue.
        if (orientation == Qt::Vertical) {
            // translate(24, 0) then rotate(90) maps (x, y) to (24 - y, x). The chevrons, which
            // point right, then point down: the tip at (17, 12) lands at (12, 17).
            p.translate(24, 0);
            p.rotate(90);
        }
        p.setPen(Outline(Ink(), 1.8));
        p.setBrush(Qt::NoBrush);
        for (const double x : {7.0, 13.0}) {
            // The tips sit at x = 12 and 18, five units right of each chevron's open side.
            const QPointF tip(x + 5, 12);
            p.drawLine(QPointF(x, 7), tip);
            p.drawLine(tip, QPointF(x, 17));
        }
    });
}

QIcon Application() {
    return Make([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 62, 120));
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
        // With x = 7.5 the radio's antenna is centred at x = 10.4 with its top at y = 2.
        Radio(p, 7.5);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 2; ++i)
            p.drawArc(QRectF(10.4 - i * 3.5, 2.5 - i * 3.5, i * 7, i * 7), -10 * 16, 60 * 16);
    });
}
} // namespace Icons

// Draws the program's pictures (icons, bitmaps, PNG images) at 100 % and 200 % and writes the
// Qt resource file that embeds them. Run by hand after changing a picture:
//   draw_pictures <netui/resources folder>
// Its output is committed next to it; the build only embeds the files.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The palette: a calm blue accent on light greys, with green and red for good and bad news.
const QColor kAccent(0x1E, 0x78, 0xD2);
const QColor kAccentDark(0x13, 0x4E, 0x8C);
const QColor kAccentLight(0x5A, 0xA5, 0xF0);
const QColor kInk(0x26, 0x32, 0x38);
const QColor kGreyText(0x60, 0x6B, 0x73);
const QColor kLine(0xC7, 0xCE, 0xD4);
const QColor kPanel(0xF4, 0xF6, 0xF8);
const QColor kGood(0x2E, 0x9D, 0x4A);
const QColor kBad(0xD9, 0x3A, 0x35);
const QColor kWarn(0xF2, 0xA1, 0x1F);
const QColor kMuted(0xA7, 0xB1, 0xB8);

using Draw = std::function<void(QPainter&, QSizeF)>;

struct Picture {
    QString kind;  // bitmap, png, icon
    int id;
    QSize size;  // at 100 %
    Draw draw;
    bool opaque;  // bitmaps have a background of their own
};

QFont Font(qreal px, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
    f.setBold(bold);
    return f;
}

void Vertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, qreal radius = 0) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
}

// Wi-Fi arcs around a point, `bars` of 3 lit.
void WifiArcs(QPainter& p, QPointF c, qreal size, int lit, const QColor& on, const QColor& off) {
    for (int i = 0; i < 3; ++i) {
        const qreal r = size * (0.35 + 0.3 * i);
        p.setPen(QPen(i < lit ? on : off, size * 0.14, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lit > 0 ? on : off);
    p.drawEllipse(c, size * 0.1, size * 0.1);
}

void Padlock(QPainter& p, const QRectF& r, bool closed, const QColor& body) {
    const qreal w = r.width(), h = r.height();
    QRectF box(r.left() + w * 0.15, r.top() + h * 0.45, w * 0.7, h * 0.5);
    p.setPen(QPen(body, w * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QRectF shackle(r.left() + w * 0.28, r.top() + h * 0.08, w * 0.44, h * 0.6);
    if (closed)
        p.drawArc(shackle, 0, 180 * 16);
    else
        p.drawArc(shackle.translated(w * 0.22, -h * 0.06), 20 * 16, 160 * 16);
    if (closed) {
        p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), box.top()));
        p.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), box.top()));
    } else {
        p.drawLine(QPointF(shackle.left() + w * 0.22 + shackle.width(), shackle.center().y() - h * 0.06),
                   QPointF(shackle.right() + w * 0.22, box.top() - h * 0.1));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(box, w * 0.08, w * 0.08);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(box.center().x(), box.center().y() - h * 0.03), w * 0.06, w * 0.06);
}

void Tick(QPainter& p, QPointF c, qreal s, const QColor& col) {
    p.setPen(QPen(col, s * 0.22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(c.x() - s * 0.45, c.y());
    path.lineTo(c.x() - s * 0.1, c.y() + s * 0.35);
    path.lineTo(c.x() + s * 0.5, c.y() - s * 0.35);
    p.drawPath(path);
}

void Cross(QPainter& p, QPointF c, qreal s, const QColor& col) {
    p.setPen(QPen(col, s * 0.22, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.35, c.y() - s * 0.35), QPointF(c.x() + s * 0.35, c.y() + s * 0.35));
    p.drawLine(QPointF(c.x() + s * 0.35, c.y() - s * 0.35), QPointF(c.x() - s * 0.35, c.y() + s * 0.35));
}

void Badge(QPainter& p, QPointF c, qreal r, const QColor& fill) {
    p.setPen(QPen(Qt::white, r * 0.18));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

// A laptop-like computer.
void Computer(QPainter& p, const QRectF& r, const QColor& screen) {
    const qreal w = r.width(), h = r.height();
    QRectF lid(r.left() + w * 0.14, r.top() + h * 0.12, w * 0.72, h * 0.56);
    p.setPen(QPen(kInk, w * 0.03));
    p.setBrush(QColor(0x37, 0x47, 0x4F));
    p.drawRoundedRect(lid, w * 0.04, w * 0.04);
    Vertical(p, lid.adjusted(w * 0.04, w * 0.04, -w * 0.04, -w * 0.04), screen.lighter(130), screen,
             w * 0.02);
    QPainterPath base;
    base.moveTo(r.left() + w * 0.06, r.top() + h * 0.78);
    base.lineTo(r.right() - w * 0.06, r.top() + h * 0.78);
    base.lineTo(r.right() - w * 0.12, r.top() + h * 0.7);
    base.lineTo(r.left() + w * 0.12, r.top() + h * 0.7);
    base.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0xA4, 0xAE));
    p.drawPath(base);
}

void Router(QPainter& p, const QRectF& r, const QColor& lights) {
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(kInk, w * 0.04, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + w * 0.28, r.top() + h * 0.55),
               QPointF(r.left() + w * 0.2, r.top() + h * 0.2));
    p.drawLine(QPointF(r.right() - w * 0.28, r.top() + h * 0.55),
               QPointF(r.right() - w * 0.2, r.top() + h * 0.2));
    QRectF body(r.left() + w * 0.08, r.top() + h * 0.55, w * 0.84, h * 0.3);
    Vertical(p, body, QColor(0x45, 0x5A, 0x64), QColor(0x26, 0x32, 0x38), h * 0.06);
    p.setBrush(lights);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(body.left() + body.width() * (0.2 + 0.2 * i), body.center().y()), w * 0.035,
                      w * 0.035);
    WifiArcs(p, QPointF(r.center().x(), r.top() + h * 0.42), w * 0.28, 3, lights, kMuted);
}

void Globe(QPainter& p, QPointF c, qreal radius, const QColor& col) {
    QRadialGradient g(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    g.setColorAt(0, col.lighter(150));
    g.setColorAt(1, col);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 200), radius * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius * 0.45, radius);
    p.drawLine(QPointF(c.x() - radius, c.y()), QPointF(c.x() + radius, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - radius), QPointF(c.x(), c.y() + radius));
    p.drawArc(QRectF(c.x() - radius * 0.95, c.y() - radius * 1.35, radius * 1.9, radius * 1.2), 200 * 16,
              140 * 16);
    p.drawArc(QRectF(c.x() - radius * 0.95, c.y() + radius * 0.15, radius * 1.9, radius * 1.2), 20 * 16,
              140 * 16);
}

void SignalBars(QPainter& p, const QRectF& r, int level) {
    const qreal gap = r.width() * 0.06;
    const qreal bw = (r.width() - gap * 4) / 5;
    for (int i = 0; i < 5; ++i) {
        const qreal bh = r.height() * (0.28 + 0.18 * i);
        QRectF bar(r.left() + i * (bw + gap), r.bottom() - bh, bw, bh);
        p.setPen(Qt::NoPen);
        p.setBrush(i < level ? (level <= 1 ? kWarn : kGood) : QColor(255, 255, 255, 70));
        p.drawRoundedRect(bar, bw * 0.25, bw * 0.25);
    }
}

// A strip of three button states: normal, hovered, pressed.
Draw ButtonStrip(QColor top, QColor bottom, QColor border, qreal radius,
                 std::function<void(QPainter&, QRectF, int)> face = {}) {
    return [=](QPainter& p, QSizeF s) {
        const qreal w = s.width() / 3;
        for (int i = 0; i < 3; ++i) {
            QRectF r(i * w + 1, 1, w - 2, s.height() - 2);
            QColor t = top, b = bottom;
            if (i == 1) {
                t = t.lighter(112);
                b = b.lighter(112);
            } else if (i == 2) {
                t = bottom.darker(110);
                b = top.darker(105);
            }
            Vertical(p, r, t, b, radius);
            p.setPen(QPen(border, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, radius, radius);
            if (face)
                face(p, r, i);
        }
    };
}

// A picture strip whose three states differ by a soft halo (hovered) and a shift (pressed).
Draw PictureStrip(std::function<void(QPainter&, QRectF)> pic) {
    return [=](QPainter& p, QSizeF s) {
        const qreal w = s.width() / 3;
        for (int i = 0; i < 3; ++i) {
            QRectF r(i * w, 0, w, s.height());
            if (i == 1) {
                QRadialGradient g(r.center(), std::min(r.width(), r.height()) * 0.6);
                g.setColorAt(0, QColor(30, 120, 210, 60));
                g.setColorAt(1, QColor(30, 120, 210, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawRect(r);
            }
            pic(p, i == 2 ? r.translated(1, 1) : r);
        }
    };
}

Draw PanelWithHeader(qreal headerFraction, QString caption = {}) {
    return [=](QPainter& p, QSizeF s) {
        p.fillRect(QRectF(QPointF(0, 0), s), Qt::white);
        const QRectF head(0, 0, s.width(), s.height() * headerFraction);
        Vertical(p, head, kAccent, kAccentDark);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawEllipse(QPointF(s.width() * 0.85, head.height() * 0.2), head.height() * 1.1,
                      head.height() * 1.1);
        WifiArcs(p, QPointF(head.height() * 0.55, head.height() * 0.72), head.height() * 0.5, 3, Qt::white,
                 QColor(255, 255, 255, 90));
        if (!caption.isEmpty()) {
            p.setPen(Qt::white);
            p.setFont(Font(head.height() * 0.28, true));
            p.drawText(head.adjusted(head.height() * 1.1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       caption);
        }
        const QRectF body(0, head.height(), s.width(), s.height() - head.height());
        Vertical(p, body, Qt::white, kPanel);
    };
}

Draw LinkPicture(bool secured, bool internet, bool good) {
    return [=](QPainter& p, QSizeF s) {
        const qreal y = s.height() * 0.6;
        const QColor col = good ? kGood : kBad;
        p.setPen(QPen(col, s.height() * 0.08, good ? Qt::SolidLine : Qt::DashLine, Qt::RoundCap));
        p.drawLine(QPointF(4, y), QPointF(s.width() - 4, y));
        const QPointF c(s.width() / 2, s.height() * 0.36);
        const qreal r = s.height() * 0.3;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(c, r * 1.15, r * 1.15);
        if (internet) {
            Badge(p, c, r, col);
            if (good)
                Tick(p, c, r * 1.1, Qt::white);
            else
                Cross(p, c, r * 1.1, Qt::white);
        } else {
            Padlock(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), secured, secured ? kGood : kWarn);
        }
    };
}

Draw StripBackground(bool dark) {
    return [=](QPainter& p, QSizeF s) {
        Vertical(p, QRectF(QPointF(0, 0), s), dark ? QColor(0x2B, 0x3A, 0x44) : QColor(0x3A, 0x4C, 0x58),
                 dark ? QColor(0x1B, 0x25, 0x2C) : QColor(0x26, 0x32, 0x38));
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawLine(QPointF(0, 0.5), QPointF(s.width(), 0.5));
    };
}

Draw StripField(std::function<void(QPainter&, QRectF)> glyph) {
    return [=](QPainter& p, QSizeF s) {
        Vertical(p, QRectF(QPointF(0, 0), s), QColor(0x2B, 0x3A, 0x44), QColor(0x1F, 0x29, 0x30));
        p.setPen(QPen(QColor(255, 255, 255, 50), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 3, 3);
        if (glyph)
            glyph(p, QRectF(QPointF(0, 0), s));
    };
}

Draw TrayIcon(int lit, QColor col) {
    return [=](QPainter& p, QSizeF s) {
        const qreal w = s.width();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x26, 0x32, 0x38));
        p.drawRoundedRect(QRectF(0, 0, w, w), w * 0.22, w * 0.22);
        WifiArcs(p, QPointF(w / 2, w * 0.78), w * 0.55, lit, col, QColor(255, 255, 255, 80));
        if (lit == 0)
            Cross(p, QPointF(w * 0.74, w * 0.28), w * 0.34, kBad);
    };
}

Draw Background(QString caption) {
    return [=](QPainter& p, QSizeF s) {
        PanelWithHeader(0.16, caption)(p, s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 210, 18));
        p.drawEllipse(QPointF(s.width() * 0.92, s.height() * 0.95), s.height() * 0.45, s.height() * 0.45);
    };
}

std::vector<Picture> Pictures() {
    std::vector<Picture> list;
    auto add = [&](QString kind, int id, QSize size, Draw d, bool opaque = true) {
        list.push_back(Picture{std::move(kind), id, size, std::move(d), opaque});
    };
    const QString bmp = QStringLiteral("bitmap"), png = QStringLiteral("png"), ico = QStringLiteral("icon");

    // Icons: the program (128), the tray states (157 no link, 158 strong, 159 weak), the TKIP notice (212).
    add(
        ico, 128, QSize(32, 32),
        [](QPainter& p, QSizeF s) {
            const qreal w = s.width();
            Vertical(p, QRectF(0, 0, w, w), kAccentLight, kAccentDark, w * 0.22);
            WifiArcs(p, QPointF(w / 2, w * 0.75), w * 0.5, 3, Qt::white, Qt::white);
        },
        false);
    add(ico, 157, QSize(16, 16), TrayIcon(0, kMuted), false);
    add(ico, 158, QSize(16, 16), TrayIcon(3, QColor(0x6F, 0xE0, 0x8A)), false);
    add(ico, 159, QSize(16, 16), TrayIcon(1, kWarn), false);
    add(
        ico, 212, QSize(32, 32),
        [](QPainter& p, QSizeF s) {
            const qreal w = s.width();
            QPainterPath tri;
            tri.moveTo(w / 2, w * 0.08);
            tri.lineTo(w * 0.95, w * 0.9);
            tri.lineTo(w * 0.05, w * 0.9);
            tri.closeSubpath();
            p.setPen(QPen(kWarn.darker(120), w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(kWarn);
            p.drawPath(tri);
            p.setPen(Qt::white);
            p.setFont(Font(w * 0.55, true));
            p.drawText(QRectF(0, w * 0.22, w, w * 0.68), Qt::AlignCenter, QStringLiteral("!"));
        },
        false);

    // Status strip images with alpha: security (267-270), signal levels (271-276), header (277-279, 283).
    const struct {
        int id;
        bool linked;
        bool open;
    } sec[] = {{267, true, false}, {268, true, true}, {269, false, false}, {270, false, true}};
    for (const auto& s : sec)
        add(
            png, s.id, QSize(22, 22),
            [s](QPainter& p, QSizeF size) {
                Padlock(p, QRectF(QPointF(0, 0), size).adjusted(2, 1, -2, -1), !s.open,
                        !s.linked ? kMuted : (s.open ? kWarn : QColor(0x6F, 0xE0, 0x8A)));
            },
            false);
    for (int level = 0; level <= 5; ++level)
        add(
            png, 271 + level, QSize(32, 20),
            [level](QPainter& p, QSizeF s) {
                SignalBars(p, QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1), level);
            },
            false);
    add(
        png, 277, QSize(40, 40),
        [](QPainter& p, QSizeF s) {  // product mark in the header
            Vertical(p, QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1), kAccentLight, kAccent,
                     s.width() * 0.25);
            WifiArcs(p, QPointF(s.width() / 2, s.height() * 0.74), s.width() * 0.48, 3, Qt::white, Qt::white);
        },
        false);
    add(
        png, 278, QSize(20, 20),
        [](QPainter& p, QSizeF s) {
            Globe(p, QPointF(s.width() / 2, s.height() / 2), s.width() * 0.42, kAccent);
        },
        false);
    add(
        png, 279, QSize(20, 20),
        [](QPainter& p, QSizeF s) {  // software-update mark
            Badge(p, QPointF(s.width() / 2, s.height() / 2), s.width() * 0.42, kGood);
            p.setPen(QPen(Qt::white, s.width() * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(s.width() / 2, s.height() * 0.28), QPointF(s.width() / 2, s.height() * 0.7));
            p.drawLine(QPointF(s.width() * 0.33, s.height() * 0.54),
                       QPointF(s.width() / 2, s.height() * 0.7));
            p.drawLine(QPointF(s.width() * 0.67, s.height() * 0.54),
                       QPointF(s.width() / 2, s.height() * 0.7));
        },
        false);
    add(
        png, 283, QSize(160, 24),
        [](QPainter& p, QSizeF s) {  // glow behind the update link
            QRectF r = QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1);
            Vertical(p, r, QColor(0xFF, 0xF4, 0xD6, 235), QColor(0xFF, 0xE0, 0x9A, 235), s.height() / 2);
            p.setPen(QPen(QColor(0xE8, 0xA3, 0x1C), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, s.height() / 2, s.height() / 2);
        },
        false);

    // Main window: header band (300), page area (232), close button (252), strip pieces.
    add(bmp, 300, QSize(846, 96), [](QPainter& p, QSizeF s) {
        Vertical(p, QRectF(QPointF(0, 0), s), QColor(0x1B, 0x5F, 0xA8), QColor(0x10, 0x3B, 0x6C));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawEllipse(QPointF(s.width() * 0.78, -s.height() * 0.2), s.height() * 1.6, s.height() * 1.6);
        p.drawEllipse(QPointF(s.width() * 0.95, s.height() * 0.9), s.height() * 0.8, s.height() * 0.8);
    });
    add(bmp, 232, QSize(820, 360), [](QPainter& p, QSizeF s) {
        Vertical(p, QRectF(QPointF(0, 0), s), QColor(0xF7, 0xF8, 0xFA), QColor(0xE5, 0xE5, 0xE5));
    });
    add(bmp, 252, QSize(66, 22),
        ButtonStrip(QColor(0x1B, 0x5F, 0xA8), QColor(0x15, 0x4E, 0x8C), QColor(0x10, 0x3B, 0x6C), 4,
                    [](QPainter& p, QRectF r, int state) {
                        Cross(p, r.center(), r.height() * 0.55,
                              state == 1 ? QColor(0xFF, 0xCD, 0xD2) : Qt::white);
                    }));
    add(bmp, 136, QSize(750, 35), StripBackground(false));
    add(bmp, 137, QSize(750, 35), StripBackground(true));
    add(bmp, 138, QSize(24, 24), StripField([](QPainter& p, QRectF r) {
            WifiArcs(p, QPointF(r.center().x(), r.height() * 0.78), r.width() * 0.5, 3, Qt::white, kMuted);
        }));
    add(bmp, 139, QSize(24, 24),
        StripField([](QPainter& p, QRectF r) { Globe(p, r.center(), r.width() * 0.34, kAccentLight); }));
    add(bmp, 140, QSize(24, 24), StripField([](QPainter& p, QRectF r) {
            p.setPen(Qt::white);
            p.setFont(Font(r.height() * 0.5, true));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("CH"));
        }));
    add(bmp, 141, QSize(24, 24), StripField([](QPainter& p, QRectF r) {  // rate: a small gauge
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(r.adjusted(4, 5, -4, 3), 0, 180 * 16);
            p.drawLine(r.center() + QPointF(0, 3), QPointF(r.right() - 7, r.top() + 8));
        }));
    add(bmp, 142, QSize(24, 24),
        StripField([](QPainter& p, QRectF r) { SignalBars(p, r.adjusted(4, 5, -4, -5), 5); }));
    add(bmp, 148, QSize(24, 24), StripField([](QPainter& p, QRectF r) {
            Badge(p, r.center(), r.width() * 0.33, kGood);
            Tick(p, r.center(), r.width() * 0.35, Qt::white);
        }));
    add(bmp, 155, QSize(24, 24), StripField([](QPainter& p, QRectF r) {
            Badge(p, r.center(), r.width() * 0.33, kBad);
            Cross(p, r.center(), r.width() * 0.35, Qt::white);
        }));
    for (int i = 0; i < 6;
         ++i)  // strip field frames, one per field (network, address, security, channel, rate, signal)
        add(bmp, 254 + i, QSize(i < 2 ? 180 : 90, 27), StripField({}));

    // Tab container: normal (231) and selected (249) tab strips.
    add(bmp, 231, QSize(378, 40), ButtonStrip(QColor(0xFD, 0xFD, 0xFD), QColor(0xE9, 0xEC, 0xEF), kLine, 6));
    add(bmp, 249, QSize(378, 40), ButtonStrip(kAccentLight, kAccent, kAccentDark, 6));

    // Home page pictures: computer (286), access point (287), Internet (288), broken link (289),
    // the link lines (238-241) and the help question mark (243).
    add(bmp, 286, QSize(315, 90),
        PictureStrip([](QPainter& p, QRectF r) { Computer(p, r.adjusted(6, 4, -6, -4), kAccent); }), false);
    add(bmp, 287, QSize(228, 98), PictureStrip([](QPainter& p, QRectF r) {
            Router(p, r.adjusted(4, 6, -4, -4), QColor(0x6F, 0xE0, 0x8A));
        }),
        false);
    add(bmp, 288, QSize(324, 98), PictureStrip([](QPainter& p, QRectF r) {
            Globe(p, r.center(), std::min(r.width(), r.height()) * 0.4, kAccent);
        }),
        false);
    add(bmp, 289, QSize(387, 63), PictureStrip([](QPainter& p, QRectF r) {
            const qreal y = r.center().y();
            p.setPen(QPen(kBad, r.height() * 0.08, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(r.left() + 6, y), QPointF(r.center().x() - r.height() * 0.35, y));
            p.drawLine(QPointF(r.center().x() + r.height() * 0.35, y), QPointF(r.right() - 6, y));
            Badge(p, r.center(), r.height() * 0.28, kBad);
            Cross(p, r.center(), r.height() * 0.3, Qt::white);
        }),
        false);
    add(bmp, 241, QSize(147, 50), LinkPicture(true, false, true), false);
    add(bmp, 239, QSize(147, 50), LinkPicture(false, false, true), false);
    add(bmp, 240, QSize(147, 50), LinkPicture(false, true, true), false);
    add(bmp, 238, QSize(147, 50), LinkPicture(false, true, false), false);
    add(bmp, 243, QSize(19, 19), [](QPainter& p, QSizeF s) {
        p.fillRect(QRectF(QPointF(0, 0), s), QColor(0xE5, 0xE5, 0xE5));
        Badge(p, QPointF(s.width() / 2, s.height() / 2), s.width() * 0.42, kAccent);
        p.setPen(Qt::white);
        p.setFont(Font(s.height() * 0.62, true));
        p.drawText(QRectF(QPointF(0, 0), s), Qt::AlignCenter, QStringLiteral("?"));
    });

    // Network list page: show (244) and hide (245) the manual form; more-info pictures for an
    // access point network (246) and an ad hoc one (281); the two action buttons (290).
    auto chevron = [](bool down) {
        return ButtonStrip(Qt::white, QColor(0xEC, 0xEF, 0xF1), kLine, 4, [down](QPainter& p, QRectF r, int) {
            const QPointF c(r.left() + r.height() * 0.6, r.center().y());
            const qreal d = r.height() * 0.18;
            p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath path;
            path.moveTo(c.x() - d, c.y() + (down ? -d / 2 : d / 2));
            path.lineTo(c.x(), c.y() + (down ? d / 2 : -d / 2));
            path.lineTo(c.x() + d, c.y() + (down ? -d / 2 : d / 2));
            p.drawPath(path);
        });
    };
    add(bmp, 244, QSize(270, 22), chevron(true));
    add(bmp, 245, QSize(270, 22), chevron(false));
    add(bmp, 246, QSize(120, 90), [](QPainter& p, QSizeF s) {
        p.fillRect(QRectF(QPointF(0, 0), s), Qt::white);
        Router(p, QRectF(10, 8, s.width() - 20, s.height() - 16), QColor(0x6F, 0xE0, 0x8A));
    });
    add(bmp, 281, QSize(120, 90), [](QPainter& p, QSizeF s) {
        p.fillRect(QRectF(QPointF(0, 0), s), Qt::white);
        Computer(p, QRectF(2, 20, 56, 50), kAccent);
        Computer(p, QRectF(62, 20, 56, 50), kAccent);
        p.setPen(QPen(kAccent, 2, Qt::DashLine, Qt::RoundCap));
        p.drawArc(QRectF(30, 8, 60, 30), 30 * 16, 120 * 16);
    });
    add(bmp, 290, QSize(270, 24), ButtonStrip(kAccentLight, kAccent, kAccentDark, 5));

    // Wizard and dialogs: button strips (250 and the wider 302), fallback backgrounds (164),
    // the connected notice (172), the WPS error background (285), the router setup excerpt
    // (199) and the insert-adapter header (301).
    add(bmp, 250, QSize(225, 23), ButtonStrip(kAccentLight, kAccent, kAccentDark, 5));
    add(bmp, 302, QSize(330, 23), ButtonStrip(kAccentLight, kAccent, kAccentDark, 5));
    add(bmp, 164, QSize(480, 320), Background({}));
    add(bmp, 285, QSize(480, 360), Background({}));
    add(bmp, 172, QSize(273, 73), [](QPainter& p, QSizeF s) {
        Vertical(p, QRectF(QPointF(0, 0), s), Qt::white, kPanel);
        Badge(p, QPointF(s.height() * 0.5, s.height() * 0.5), s.height() * 0.3, kGood);
        Tick(p, QPointF(s.height() * 0.5, s.height() * 0.5), s.height() * 0.32, Qt::white);
        Globe(p, QPointF(s.width() - s.height() * 0.5, s.height() * 0.5), s.height() * 0.3, kAccent);
    });
    add(bmp, 199, QSize(300, 150), [](QPainter& p, QSizeF s) {
        p.fillRect(QRectF(QPointF(0, 0), s), Qt::white);
        p.setPen(QPen(kLine, 1));
        p.setBrush(kPanel);
        p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 6, 6);
        Vertical(p, QRectF(1, 1, s.width() - 2, 24), kAccent, kAccentDark, 5);
        p.setPen(Qt::white);
        p.setFont(Font(12, true));
        p.drawText(QRectF(10, 1, s.width() - 20, 24), Qt::AlignVCenter,
                   QStringLiteral("Router setup: Wi-Fi Protected Setup"));
        p.setFont(Font(12));
        p.setPen(kInk);
        p.drawText(QRectF(14, 40, 110, 20), Qt::AlignVCenter, QStringLiteral("Client PIN:"));
        p.setPen(QPen(kAccent, 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(124, 38, 150, 24), 4, 4);
        p.setPen(kGreyText);
        p.drawText(QRectF(132, 38, 140, 24), Qt::AlignVCenter, QStringLiteral("1234 5670"));
        Vertical(p, QRectF(124, 90, 90, 26), kAccentLight, kAccent, 5);
        p.setPen(Qt::white);
        p.drawText(QRectF(124, 90, 90, 26), Qt::AlignCenter, QStringLiteral("Start PIN"));
    });
    add(bmp, 301, QSize(640, 54), [](QPainter& p, QSizeF s) {
        Vertical(p, QRectF(QPointF(0, 0), s), kAccent, kAccentDark);
        WifiArcs(p, QPointF(s.height() * 0.6, s.height() * 0.76), s.height() * 0.5, 3, Qt::white, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawEllipse(QPointF(s.width() * 0.88, s.height() * 0.1), s.height() * 1.2, s.height() * 1.2);
    });
    return list;
}

QImage Render(const Picture& pic, int scale) {
    QImage img(pic.size * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    pic.draw(p, QSizeF(pic.size));
    p.end();
    return pic.opaque ? img.convertToFormat(QImage::Format_RGB32) : img;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <netui/resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QFile qrc(out.filePath(QStringLiteral("pictures.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "Failed to write pictures.qrc: %s\n", qPrintable(qrc.errorString()));
        return 1;
    }
    QTextStream index(&qrc);
    index
        << "<!DOCTYPE RCC>\n<!-- Written by draw_pictures; do not edit by hand. -->\n<RCC version=\"1.0\">\n"
        << "  <qresource prefix=\"/res\">\n";
    for (const Picture& pic : Pictures()) {
        out.mkpath(QStringLiteral("pictures/") + pic.kind);
        for (int scale : {1, 2}) {
            const QString name = QStringLiteral("%1/%2%3.png")
                                     .arg(pic.kind)
                                     .arg(pic.id)
                                     .arg(scale == 2 ? QStringLiteral("@2x") : QString());
            if (!Render(pic, scale).save(out.filePath(QStringLiteral("pictures/") + name))) {
                std::fprintf(stderr, "Failed to write %s\n", qPrintable(name));
                return 1;
            }
            index << "    <file alias=\"" << name << "\">pictures/" << name << "</file>\n";
        }
    }
    index << "  </qresource>\n</RCC>\n";
    return 0;
}

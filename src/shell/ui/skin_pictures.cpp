/*
 * Draws the skin's pictures in code with QPainter: button faces in three looks, the pages'
 * backgrounds and the main window's backdrop. Each picture source is a function of logical size
 * and device pixel ratio. It goes through Cached, a static hash keyed by every input plus size and
 * ratio, so each combination is drawn once per run. Glyphs come from DrawGlyph, which looks the
 * glyph up in a table of drawing functions that place strokes by fractions of a square box. The
 * main backdrop is read once from a resource, or else drawn in fixed 552×440 window coordinates,
 * then stretched into each requested size with the product mark optionally painted over it.
 */
#include "shell/ui/skin_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "shell/start_up.h"

namespace burnmark {

namespace {

// top and bottom make the vertical fill gradient, border is the outline pen, and ink colours the
// glyph and label. ring is set only for the Highlight look and left as a default QColor otherwise,
// which DrawFacePlate never reads for those looks.
struct FaceColours {
    QColor top, bottom, border, ink, ring;
};

// Every listed tone and look pair returns from its inner switch; only a value outside the listed
// cases reaches the breaks and gets the grey fallback at the end.
FaceColours ColoursOf(SkinTone tone, SkinLook look) {
    switch (tone) {
        case SkinTone::Glass:
            switch (look) {
                case SkinLook::Normal:
                    return {"#3b4b66", "#263148", "#6a7fa3", "#eef3fb", {}};
                case SkinLook::Highlight:
                    return {"#5a6f96", "#3c4c6c", "#a8ccff", "#ffffff", "#7cc0ff"};
                case SkinLook::Pressed:
                    return {"#1b2233", "#263149", "#53678a", "#c3cde0", {}};
            }
            break;
        case SkinTone::Stop:
            switch (look) {
                case SkinLook::Normal:
                    return {"#e2544b", "#b0302a", "#7a1c16", "#ffffff", {}};
                case SkinLook::Highlight:
                    return {"#f3776e", "#cc463d", "#ffd6d2", "#ffffff", "#ffb4ad"};
                case SkinLook::Pressed:
                    return {"#9a2621", "#b9352e", "#6a1712", "#f1d4d2", {}};
            }
            break;
        case SkinTone::Run:
            switch (look) {
                case SkinLook::Normal:
                    return {"#4dbd67", "#2c8b44", "#1b5c2b", "#ffffff", {}};
                case SkinLook::Highlight:
                    return {"#73d38a", "#3da759", "#d6ffe0", "#ffffff", "#a9f0bb"};
                case SkinLook::Pressed:
                    return {"#24763a", "#33994e", "#154a22", "#d3eed9", {}};
            }
            break;
        case SkinTone::Plate:
            switch (look) {
                case SkinLook::Normal:
                    return {"#f8fafd", "#dbe3ee", "#7b8aa1", "#26354c", {}};
                case SkinLook::Highlight:
                    return {"#ffffff", "#eaf2fc", "#3b8cf0", "#143a6b", "#3b8cf0"};
                case SkinLook::Pressed:
                    return {"#c5cfdd", "#d9e0ea", "#627189", "#1a273a", {}};
            }
            break;
    }
    return {"#808080", "#606060", "#404040", "#ffffff", {}};
}

// Pixel size is the logical size times dpr, rounded and at least 1 each way, so 24×24 at 1.5 gives
// 36×36 and a zero size still gives a valid image. With the ratio set, painters work in logical
// units, and the transparent fill keeps the corners outside rounded shapes see-through.
QImage BlankImage(QSize size, qreal dpr) {
    QImage image(
        QSize(std::max(1, qRound(size.width() * dpr)), std::max(1, qRound(size.height() * dpr))),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// SmoothPixmapTransform matters where images are drawn scaled, as the backdrop and the Edit page's
// plates are.
void Prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The largest bold Liberation Sans, from startPixels down, whose text fits.
QFont FittedFont(const QString& text, qreal maxWidth, int startPixels, bool bold = true) {
    // If no size down to 7 fits, the font is left at 7 pixels, the last size tried; with
    // startPixels at 6 or below the loop never runs and the font keeps its default size.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(bold);
    for (int pixels = startPixels; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(text) <= maxWidth) break;
    }
    return font;
}

// Maps fractions of the box to a point: box (10, 10, 20, 20) with x 0.5 and y 0.25 gives (20, 15).
QPointF At(const QRectF& b, qreal x, qreal y) {
    return {b.left() + b.width() * x, b.top() + b.height() * y};
}

// What a glyph is drawn with: the painter, its box (w wide), the ink and the
// glyph's pen, with the strokes several glyphs share.
struct GlyphCanvas {
    // p, b and ink are references, so a canvas must not outlive the painter, box and colour
    // DrawGlyph builds it from.
    QPainter& p;
    const QRectF& b;
    const QColor& ink;
    // The box width scales vertical sizes too (see Square and Disc), so every glyph assumes a
    // square box.
    qreal w;
    // The stroke pen DrawGlyph sets before drawing; DrawBlank copies it to make its dashed
    // variant.
    QPen pen;

    QPointF At(qreal x, qreal y) const { return burnmark::At(b, x, y); }
    QSizeF Square(qreal x, qreal y) const { return {w * x, w * y}; }
    void Line(qreal x1, qreal y1, qreal x2, qreal y2) const { p.drawLine(At(x1, y1), At(x2, y2)); }
    // The following shapes are filled with the ink.
    void Solid() const {
        // This changes the painter without saving, so strokes drawn afterwards in the same glyph
        // have no pen; glyphs call it last or inside save and restore, and DrawGlyph's restore
        // undoes it.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
    }
    void Disc(qreal x, qreal y, qreal r) const {
        // Saved and restored so a disc does not leave the pen off for the lines drawn after it, as
        // in DrawParameters.
        p.save();
        Solid();
        p.drawEllipse(At(x, y), w * r, w * r);
        p.restore();
    }
    void ArrowHead(QPointF tip, qreal angleDegrees, qreal length) const {
        // The two base corners lie length back from the tip at 0.5 radians either side of the
        // direction; angle 0 points right and 90 points down. Tip (10, 0), angle 0, length 5 gives
        // corners about (5.61, 2.40) and (5.61, −2.40).
        const qreal a = qDegreesToRadians(angleDegrees);
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip - QPointF(std::cos(a - 0.5), std::sin(a - 0.5)) * length);
        head.lineTo(tip - QPointF(std::cos(a + 0.5), std::sin(a + 0.5)) * length);
        head.closeSubpath();
        p.save();
        Solid();
        p.drawPath(head);
        p.restore();
    }
    // A closed path through the points, filled and outlined with a pen of width.
    void FilledPath(std::initializer_list<QPointF> points, qreal width) const {
        QPainterPath path;
        // Needs at least one point, since the first is read unconditionally.
        path.moveTo(*points.begin());
        for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
        path.closeSubpath();
        // Pen and brush are left set after the call; both glyphs that use this draw nothing after
        // it, and the round joins soften the corners.
        p.setPen(QPen(ink, w * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(ink);
        p.drawPath(path);
    }
};

// ---- The window bar's glyphs ----

void DrawParameters(GlyphCanvas& g) {
    // Three slider rails; the filled knobs are drawn over them afterwards.
    g.Line(0.06, 0.22, 0.94, 0.22);
    g.Line(0.06, 0.5, 0.94, 0.5);
    g.Line(0.06, 0.78, 0.94, 0.78);
    g.Disc(0.32, 0.22, 0.12);
    g.Disc(0.7, 0.5, 0.12);
    g.Disc(0.46, 0.78, 0.12);
}

void DrawAbout(GlyphCanvas& g) {
    // The ring takes DrawGlyph's empty brush, so it is an outline; the dot and stem inside are
    // drawn filled and stroked.
    g.p.drawEllipse(g.At(0.5, 0.5), g.w * 0.42, g.w * 0.42);
    g.Disc(0.5, 0.3, 0.075);
    g.Line(0.5, 0.46, 0.5, 0.74);
}

void DrawExit(GlyphCanvas& g) {
    // Angles are in sixteenths of a degree: starting at 120° and spanning 300° leaves a 60° gap
    // centred on the top, where the stem stands.
    g.p.drawArc(QRectF(g.At(0.12, 0.14), g.Square(0.76, 0.76)), 120 * 16, 300 * 16);
    g.Line(0.5, 0.06, 0.5, 0.46);
}

void DrawStop(GlyphCanvas& g) {
    // Solid makes the rounded square a filled shape with no outline.
    g.Solid();
    g.p.drawRoundedRect(QRectF(g.At(0.2, 0.2), g.Square(0.6, 0.6)), g.w * 0.08, g.w * 0.08);
}

void DrawRun(GlyphCanvas& g) {
    g.FilledPath({g.At(0.26, 0.16), g.At(0.84, 0.5), g.At(0.26, 0.84)}, 0.06);
}

void DrawRepeat(GlyphCanvas& g) {
    // The 280° span from the top leaves a gap in the upper right; the head sits near the arc's top
    // end and points right.
    g.p.drawArc(QRectF(g.At(0.14, 0.14), g.Square(0.72, 0.72)), 90 * 16, 280 * 16);
    g.ArrowHead(g.At(0.62, 0.15), 0, g.w * 0.26);
}

// ---- The editor's glyphs ----

void DrawSum(GlyphCanvas& g) {
    // A sigma as one open polyline with short serifs at both ends.
    g.p.drawPolyline(QPolygonF({g.At(0.8, 0.22), g.At(0.8, 0.12), g.At(0.22, 0.12), g.At(0.55, 0.5),
                                g.At(0.22, 0.88), g.At(0.8, 0.88), g.At(0.8, 0.78)}));
}

void DrawBlock(GlyphCanvas& g) {
    // The first square is only outlined; the second, overlapping it, is filled with the ink at 35%
    // opacity.
    g.p.drawRoundedRect(QRectF(g.At(0.1, 0.1), g.Square(0.5, 0.5)), g.w * 0.06, g.w * 0.06);
    QColor fill = g.ink;
    fill.setAlphaF(0.35);
    g.p.setBrush(fill);
    g.p.drawRoundedRect(QRectF(g.At(0.4, 0.4), g.Square(0.5, 0.5)), g.w * 0.06, g.w * 0.06);
}

void DrawFill(GlyphCanvas& g) {
    // Outline first, then Solid for three bars at 0.42, 0.57 and 0.72 of the height.
    g.p.drawRoundedRect(QRectF(g.At(0.14, 0.1), g.Square(0.72, 0.8)), g.w * 0.06, g.w * 0.06);
    g.Solid();
    for (int i = 0; i < 3; ++i)
        g.p.drawRect(QRectF(g.At(0.26, 0.42 + i * 0.15), g.Square(0.48, 0.09)));
}

void DrawFind(GlyphCanvas& g) {
    g.p.drawEllipse(g.At(0.42, 0.42), g.w * 0.26, g.w * 0.26);
    g.Line(0.62, 0.62, 0.88, 0.88);
}

void DrawFindNext(GlyphCanvas& g) {
    g.p.drawEllipse(g.At(0.36, 0.4), g.w * 0.22, g.w * 0.22);
    g.Line(0.52, 0.56, 0.68, 0.72);
    g.Line(0.62, 0.2, 0.9, 0.2);
    g.ArrowHead(g.At(0.96, 0.2), 0, g.w * 0.2);
}

void DrawOk(GlyphCanvas& g) {
    g.p.drawPolyline(QPolygonF({g.At(0.16, 0.54), g.At(0.4, 0.78), g.At(0.86, 0.24)}));
}

void DrawCancel(GlyphCanvas& g) {
    g.Line(0.2, 0.2, 0.8, 0.8);
    g.Line(0.8, 0.2, 0.2, 0.8);
}

// ---- The Copy page's step glyphs ----

void DrawChip(GlyphCanvas& g) {
    // Pins use a thinner flat-capped pen, at least one pixel wide, inside save and restore; four
    // per side from 0.24 to 0.765 of the height. The solid body drawn last covers their inner
    // ends.
    g.p.save();
    g.p.setPen(QPen(g.ink, std::max(1.0, g.w * 0.07), Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 0.24 + i * 0.175;
        g.Line(0.06, y, 0.24, y);
        g.Line(0.76, y, 0.94, y);
    }
    g.p.restore();
    g.Solid();
    g.p.drawRoundedRect(QRectF(g.At(0.24, 0.1), g.Square(0.52, 0.8)), g.w * 0.05, g.w * 0.05);
}

void DrawLoad(GlyphCanvas& g) {
    g.p.drawPolyline(
        QPolygonF({g.At(0.12, 0.6), g.At(0.12, 0.86), g.At(0.88, 0.86), g.At(0.88, 0.6)}));
    g.Line(0.5, 0.08, 0.5, 0.5);
    // Pointing down (90°) with length 0.3 of the box, the head's base reaches back to about 0.44
    // of the height, over the stem's end at 0.5.
    g.ArrowHead(g.At(0.5, 0.7), 90, g.w * 0.3);
}

void DrawErase(GlyphCanvas& g) {
    // The eraser is drawn about its own centre after a −40° rotation; the left 42% of its body is
    // filled solid.
    const qreal w = g.w;
    g.p.save();
    g.p.translate(g.At(0.5, 0.46));
    g.p.rotate(-40);
    const QRectF body(-w * 0.34, -w * 0.16, w * 0.68, w * 0.32);
    g.p.drawRoundedRect(body, w * 0.05, w * 0.05);
    g.Solid();
    g.p.drawRoundedRect(QRectF(body.left(), body.top(), body.width() * 0.42, body.height()),
                        w * 0.05, w * 0.05);
    g.p.restore();
    g.Line(0.14, 0.88, 0.86, 0.88);
}

void DrawBlank(GlyphCanvas& g) {
    // Dash lengths are in pen widths: 1.6 on, 1.6 off.
    QPen dashed = g.pen;
    dashed.setWidthF(std::max(1.0, g.w * 0.08));
    dashed.setDashPattern({1.6, 1.6});
    g.p.setPen(dashed);
    g.p.drawRect(QRectF(g.At(0.14, 0.14), g.Square(0.72, 0.72)));
}

void DrawProgram(GlyphCanvas& g) {
    g.FilledPath({g.At(0.6, 0.04), g.At(0.22, 0.56), g.At(0.48, 0.56), g.At(0.38, 0.96),
                  g.At(0.8, 0.4), g.At(0.54, 0.4)},
                 0.04);
}

void DrawVerify(GlyphCanvas& g) {
    g.p.drawEllipse(g.At(0.5, 0.5), g.w * 0.42, g.w * 0.42);
    g.p.drawPolyline(QPolygonF({g.At(0.3, 0.52), g.At(0.45, 0.67), g.At(0.72, 0.36)}));
}

void DrawBugList(GlyphCanvas& g) {
    // Three bullet rows at 0.22, 0.50 and 0.78 of the height.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 0.22 + i * 0.28;
        g.Disc(0.16, y, 0.07);
        g.Line(0.34, y, 0.9, y);
    }
}

void DrawSecurity(GlyphCanvas& g) {
    // The shackle is the upper half of an ellipse (0° to 180°) with two legs down into the body,
    // which is filled last.
    g.p.drawArc(QRectF(g.At(0.28, 0.06), g.Square(0.44, 0.5)), 0, 180 * 16);
    g.Line(0.28, 0.31, 0.28, 0.46);
    g.Line(0.72, 0.31, 0.72, 0.46);
    g.Solid();
    g.p.drawRoundedRect(QRectF(g.At(0.14, 0.44), g.Square(0.72, 0.5)), g.w * 0.07, g.w * 0.07);
}

struct GlyphShape {
    SkinGlyph glyph;
    void (*draw)(GlyphCanvas&);
};

// DrawGlyph scans this table; a glyph without an entry, such as None, draws nothing.
constexpr GlyphShape kGlyphShapes[] = {
    {SkinGlyph::Parameters, DrawParameters},
    {SkinGlyph::About, DrawAbout},
    {SkinGlyph::Exit, DrawExit},
    {SkinGlyph::Stop, DrawStop},
    {SkinGlyph::Run, DrawRun},
    {SkinGlyph::Repeat, DrawRepeat},
    {SkinGlyph::Sum, DrawSum},
    {SkinGlyph::Block, DrawBlock},
    {SkinGlyph::Fill, DrawFill},
    {SkinGlyph::Find, DrawFind},
    {SkinGlyph::FindNext, DrawFindNext},
    {SkinGlyph::Ok, DrawOk},
    {SkinGlyph::Cancel, DrawCancel},
    {SkinGlyph::Chip, DrawChip},
    {SkinGlyph::Load, DrawLoad},
    {SkinGlyph::Erase, DrawErase},
    {SkinGlyph::Blank, DrawBlank},
    {SkinGlyph::Program, DrawProgram},
    {SkinGlyph::Verify, DrawVerify},
    {SkinGlyph::BugList, DrawBugList},
    {SkinGlyph::Security, DrawSecurity},
};

// Draws the glyph in the box b with a round pen of the ink; None draws nothing.
void DrawGlyph(QPainter& p, SkinGlyph glyph, const QRectF& b, const QColor& ink) {
    // The pen is 11% of the box width and at least 1.2; a 22-wide box gets 2.42.
    const qreal w = b.width();
    GlyphCanvas canvas{
        p, b, ink, w,
        QPen(ink, std::max(1.2, w * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)};
    // Saved and restored so pen and brush changes made inside a glyph, Solid's included, never
    // reach the caller's painter.
    p.save();
    p.setPen(canvas.pen);
    p.setBrush(Qt::NoBrush);
    for (const GlyphShape& shape : kGlyphShapes)
        if (shape.glyph == glyph) shape.draw(canvas);
    p.restore();
}

// Drawn once per face, look, size and pixel ratio.
QPixmap Cached(const QString& key, const std::function<QImage()>& draw) {
    // Function-local and never emptied: it lasts for the run, with one entry for every distinct
    // key requested.
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(key);
    // draw runs only on a miss; later calls return the stored pixmap.
    if (it == cache.end()) it = cache.insert(key, QPixmap::fromImage(draw()));
    return it.value();
}

QString SizeKey(QSize size, qreal dpr) {
    return QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(dpr);
}

// A light rounded panel: the pages lie on the dark window as cards.
void DrawCard(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom,
              QColor border) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

void DrawBand(QPainter& p, const QRectF& r) {
    DrawCard(p, r, 6, QColor("#f7f9fc"), QColor("#eef2f8"), QColor("#c6d0de"));
}

void DrawCaption(QPainter& p, QPointF at, const QString& text, QColor colour = QColor("#5b6b84")) {
    // The caption is uppercased and set left in a 200×13 box whose top left is at.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(at, QSizeF(200, 13)), Qt::AlignLeft | Qt::AlignVCenter, text.toUpper());
}

void DrawPageBase(QPainter& p, QSize size) {
    // Half-pixel offsets put the one-pixel border on pixel centres, so it stays sharp at ratio 1.
    DrawCard(p, QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), 8, QColor("#edf1f7"),
             QColor("#dfe6f0"), QColor("#8596b0"));
}

// The socket of the programmer, drawn in the empty corner of the Copy page.
void DrawSocket(QPainter& p, const QRectF& r) {
    DrawCard(p, r, 5, QColor("#3a475c"), QColor("#2a3445"), QColor("#1d2532"));
    const int pins = 12;
    // Pins run 8 in from the top and bottom edges; with r 82 high, pitch is 66 / 11 = 6.
    const qreal pitch = (r.height() - 16) / (pins - 1);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < pins; ++i) {
        const qreal y = r.top() + 8 + i * pitch;
        // Two pin columns, 12 in from each side, each a gold ring with a dark centre.
        for (qreal x : {r.left() + 12, r.right() - 12}) {
            p.setBrush(QColor("#c9a54a"));
            p.drawEllipse(QPointF(x, y), 2.2, 2.2);
            p.setBrush(QColor("#151b25"));
            p.drawEllipse(QPointF(x, y), 1.0, 1.0);
        }
    }
    // The chip in the socket, with its notch.
    const QRectF chip = r.adjusted(22, 6, -22, -6);
    DrawCard(p, chip, 2, QColor("#202733"), QColor("#151a22"), QColor("#0c0f14"));
    p.setBrush(QColor("#2d3644"));
    p.drawEllipse(QPointF(chip.center().x(), chip.top()), 4, 4);
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(8);
    p.setFont(font);
    p.setPen(QColor("#8d99ab"));
    p.save();
    // Turned by −90° about the chip's centre, so the label runs bottom to top along the chip's
    // length, centred in a box as long as the chip is high.
    p.translate(chip.center());
    p.rotate(-90);
    p.drawText(QRectF(-chip.height() / 2, -6, chip.height(), 12), Qt::AlignCenter,
               QStringLiteral("48-PIN"));
    p.restore();
}

// Deterministic numbers for the backdrop's traces.
struct Lcg {
    // A fixed seed gives the same sequence on every draw, so the traces come out identical each
    // time the backdrop is drawn.
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        // Drops the lowest 8 bits, the least random ones of such a generator.
        return state >> 8;
    }
    // Takes 16 bits and scales them to 0 through 1, both ends included.
    qreal Unit() { return (Next() & 0xFFFF) / 65535.0; }
};

// Faint traces of a circuit board over the backdrop.
void DrawBoardTraces(QPainter& p) {
    // 70 traces starting anywhere across the width and between 50 and 440 down, below the title
    // bar, each with three legs of 20 to 90 units going right, down, down-right or up-right; legs
    // may run past the edges, where the painter clips them.
    Lcg random{0x5EED1234u};
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 70; ++i) {
        QPointF at(random.Unit() * 552, 50 + random.Unit() * 390);
        QPolygonF trace({at});
        for (int leg = 0; leg < 3; ++leg) {
            const qreal length = 20 + random.Unit() * 70;
            const int direction = static_cast<int>(random.Next() % 4);
            const QPointF steps[] = {{1, 0}, {0, 1}, {0.7071, 0.7071}, {0.7071, -0.7071}};
            at += steps[direction] * length;
            trace << at;
        }
        p.setPen(QPen(QColor(120, 160, 220, 16), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(trace);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(130, 170, 230, 22));
        p.drawEllipse(trace.front(), 2.0, 2.0);
        p.drawEllipse(trace.back(), 2.0, 2.0);
        p.setBrush(Qt::NoBrush);
    }
}

// The title bar across the backdrop's top.
void DrawTitleBar(QPainter& p) {
    // The bar is 50 units high, with a dark line at 49 and a lighter one at 50 as a bevel and a
    // white sheen fading over the top 22.
    QLinearGradient bar(QPointF(0, 0), QPointF(0, 50));
    bar.setColorAt(0, QColor("#2c3d5a"));
    bar.setColorAt(1, QColor("#1c283c"));
    p.fillRect(QRectF(0, 0, 552, 50), bar);
    p.fillRect(QRectF(0, 49, 552, 1), QColor("#0b111b"));
    p.fillRect(QRectF(0, 50, 552, 1), QColor("#3a4f70"));
    QLinearGradient sheen(QPointF(0, 0), QPointF(0, 22));
    sheen.setColorAt(0, QColor(255, 255, 255, 26));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, 552, 22), sheen);
}

// The product's mark on the title bar.
void DrawProgrammerMark(QPainter& p) {
    // The badge circle is centred at (26, 24) with radius 16; the glow's centre sits 2 higher for
    // a lit top, and the chip glyph's 22-wide box shares the badge's centre.
    QRadialGradient glow(QPointF(26, 22), 17);
    glow.setColorAt(0, QColor("#4f8fe8"));
    glow.setColorAt(1, QColor("#2a5bb0"));
    p.setPen(QPen(QColor("#8fbaf5"), 1));
    p.setBrush(glow);
    p.drawEllipse(QPointF(26, 24), 16, 16);
    DrawGlyph(p, SkinGlyph::Chip, QRectF(15, 13, 22, 22), QColor("#f4f8ff"));
    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(20);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor("#f2f6fc"));
    p.drawText(QRectF(50, 5, 220, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(kProductCaption));
    QFont line(QStringLiteral("Liberation Sans"));
    line.setPixelSize(10);
    p.setFont(line);
    p.setPen(QColor("#9fb3d1"));
    p.drawText(QRectF(51, 28, 260, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("USB universal device programmer"));
}

}  // namespace

namespace {

// The button's plate in the rectangle r: shadow, fill, gloss and the
// highlight's ring.
void DrawFacePlate(QPainter& p, const QRectF& r, SkinTone tone, SkinLook look,
                   const FaceColours& c) {
    const bool pressed = look == SkinLook::Pressed;
    // Corners are rounded by 20% of the shorter side: a 24×24 picture gives r 22×22 and radius
    // 4.4.
    const qreal radius = std::min(r.width(), r.height()) * 0.2;
    // A soft shadow under a raised face; a pressed face has none.
    if (!pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, tone == SkinTone::Plate ? 28 : 60));
        // The shadow is the face's shape moved one unit down, lighter under Plate faces.
        p.drawRoundedRect(r.translated(0, 1), radius, radius);
    }
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, c.top);
    fill.setColorAt(1, c.bottom);
    p.setPen(QPen(c.border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    if (!pressed) {
        // A gloss over the upper half.
        QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
        gloss.setColorAt(0, QColor(255, 255, 255, tone == SkinTone::Plate ? 150 : 70));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        // The gloss's bottom edge is pulled up by half the height, so it covers only the upper
        // half.
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -r.height() / 2), radius * 0.8, radius * 0.8);
    }
    if (look == SkinLook::Highlight) {
        p.setPen(QPen(c.ring, 2));
        p.setBrush(Qt::NoBrush);
        // The ring is 2 wide, just inside the border.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius * 0.9, radius * 0.9);
    }
}

}  // namespace

QImage DrawButtonPicture(const ButtonFace& face, SkinLook look, QSize size, qreal dpr) {
    QImage out = BlankImage(size, dpr);
    QPainter p(&out);
    Prepare(p);
    const FaceColours c = ColoursOf(face.tone, look);
    // The pressed look sits one pixel lower and to the right.
    QRectF r(1, 1, size.width() - 2.0, size.height() - 2.0);
    // Only the top left moves, so the pressed face is also one unit smaller.
    if (look == SkinLook::Pressed) r.adjust(1, 1, 0, 0);
    DrawFacePlate(p, r, face.tone, look, c);

    // With a 24×24 picture, r is 22 and inner 16 each way.
    const QRectF inner = r.adjusted(3, 3, -3, -3);
    if (face.label.isEmpty()) {
        // Glyph only: 78% of inner's shorter side, centred; 16 gives a glyph 12.48 across.
        const qreal g = std::min(inner.width(), inner.height()) * 0.78;
        DrawGlyph(p, face.glyph, QRectF(inner.center() - QPointF(g / 2, g / 2), QSizeF(g, g)),
                  c.ink);
    } else {
        // The label band is at least 11 high, else 30% of inner: inner 40 high gives 12, leaving
        // room 26 above it and a glyph of at most 23.4, centred one unit below the room's middle.
        const qreal labelHeight = std::max(11.0, inner.height() * 0.3);
        const QRectF labelArea(inner.left(), inner.bottom() - labelHeight, inner.width(),
                               labelHeight);
        if (face.glyph != SkinGlyph::None) {
            const qreal room = inner.height() - labelHeight - 2;
            const qreal g = std::min(inner.width() * 0.62, room * 0.9);
            const QPointF centre(inner.center().x(), inner.top() + room / 2 + 1);
            DrawGlyph(p, face.glyph, QRectF(centre - QPointF(g / 2, g / 2), QSizeF(g, g)), c.ink);
        }
        p.setPen(c.ink);
        // Font sizes start at 13 or one less than the band's height, whichever is smaller, and
        // shrink until the label fits the band's width.
        p.setFont(FittedFont(face.label, labelArea.width(),
                             static_cast<int>(std::min(13.0, labelHeight - 1))));
        // With no glyph the label is centred in its band; under a glyph it hangs from the band's
        // top.
        p.drawText(
            labelArea,
            face.glyph == SkinGlyph::None ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop,
            face.label);
    }
    return out;
}

QPixmap ButtonPicture(const ButtonFace& face, SkinLook look, QSize size, qreal dpr) {
    // The key holds every input DrawButtonPicture reads, so differing faces never share a cached
    // picture.
    const QString key = QStringLiteral("button/%1/%2/%3/%4/")
                            .arg(static_cast<int>(face.glyph))
                            .arg(face.label)
                            .arg(static_cast<int>(face.tone))
                            .arg(static_cast<int>(look)) +
                        SizeKey(size, dpr);
    return Cached(key, [&] { return DrawButtonPicture(face, look, size, dpr); });
}

PictureSource ButtonPictureSource(ButtonFace face, SkinLook look) {
    // face is moved into the lambda, so the source owns its own copy for every later call.
    return [face = std::move(face), look](QSize size, qreal dpr) {
        return ButtonPicture(face, look, size, dpr);
    };
}

QImage DrawPageBackground(SkinPage page, QSize size, qreal dpr) {
    QImage out = BlankImage(size, dpr);
    QPainter p(&out);
    Prepare(p);
    // Every page starts from the same light card, and the cases add only their own captions and
    // bands.
    DrawPageBase(p, size);
    switch (page) {
        case SkinPage::Copy:
            // Places in the Copy page's own coordinates (the panel lies at 8, 53).
            DrawCard(p, QRectF(3.5, 3.5, 74, 258), 6, QColor("#e4eaf3"), QColor("#d8e0eb"),
                     QColor("#bac6d7"));
            DrawSocket(p, QRectF(104.5, 10.5, 92, 82));
            DrawCaption(p, {232, 5}, QStringLiteral("Data file"));
            DrawCaption(p, {400, 47}, QStringLiteral("Device"));
            DrawCaption(p, {88, 99}, QStringLiteral("Operations"));
            DrawBand(p, QRectF(80.5, 112.5, 452, 100));
            DrawCaption(p, {180, 219}, QStringLiteral("Checksum"));
            DrawCaption(p, {84, 237}, QStringLiteral("Step progress"));
            DrawCaption(p, {56, 264}, QStringLiteral("Automatic run"));
            DrawBand(p, QRectF(48.5, 278.5, 484, 93));
            DrawCaption(p, {56, 322}, QStringLiteral("Banks"));
            break;
        case SkinPage::Edit: {
            DrawBand(p, QRectF(3.5, 321.5, 530, 53));
            // What shows where the two plates of the command row hide on hover.
            const ButtonFace ok{SkinGlyph::Chip, {}, SkinTone::Plate};
            const ButtonFace hex{SkinGlyph::BugList, {}, SkinTone::Plate};
            // These are drawn straight into the background with the page's ratio, not through the
            // button cache.
            p.drawImage(QRectF(292, 330, 24, 24),
                        DrawButtonPicture(ok, SkinLook::Highlight, QSize(24, 24), dpr));
            p.drawImage(QRectF(322, 330, 24, 24),
                        DrawButtonPicture(hex, SkinLook::Highlight, QSize(24, 24), dpr));
            break;
        }
        case SkinPage::Create:
            DrawCaption(p, {16, 14}, QStringLiteral("Create"));
            // The band spans the page width less 6.5 on each side.
            DrawBand(p, QRectF(6.5, 32.5, size.width() - 13.0, 96));
            break;
        case SkinPage::Utility:
            DrawCaption(p, {16, 14}, QStringLiteral("Utility"));
            DrawBand(p, QRectF(6.5, 32.5, size.width() - 13.0, 116));
            DrawCaption(p, {16, 178}, QStringLiteral("Once"));
            DrawCaption(p, {232, 178}, QStringLiteral("Until Stop"));
            DrawBand(p, QRectF(6.5, 192.5, 208, 76));
            DrawBand(p, QRectF(222.5, 192.5, 208, 76));
            break;
        case SkinPage::Project:
            DrawCaption(p, {16, 14}, QStringLiteral("Projects"));
            break;
    }
    return out;
}

PictureSource PageBackgroundSource(SkinPage page) {
    // page is captured by value; the inner lambda's reference capture is used only during this
    // call, while Cached runs it.
    return [page](QSize size, qreal dpr) {
        return Cached(QStringLiteral("page/%1/").arg(static_cast<int>(page)) + SizeKey(size, dpr),
                      [&] { return DrawPageBackground(page, size, dpr); });
    };
}

QImage DrawMainBackdrop(QSize pixels) {
    // An opaque format: the base gradient paints every pixel, so nothing needs to be transparent.
    QImage out(pixels, QImage::Format_RGB32);
    QPainter p(&out);
    Prepare(p);
    // Drawn in the window's coordinates, whatever the size in pixels.
    const qreal sx = pixels.width() / 552.0;
    // The scale maps the fixed 552×440 layout onto any pixel size, so 1104×880 gives 2 each way; a
    // different aspect stretches it unevenly.
    const qreal sy = pixels.height() / 440.0;
    p.scale(sx, sy);
    const QRectF all(0, 0, 552, 440);

    QLinearGradient base(all.topLeft(), all.bottomLeft());
    base.setColorAt(0, QColor("#1f2c42"));
    base.setColorAt(1, QColor("#101826"));
    p.fillRect(all, base);

    DrawBoardTraces(p);
    DrawTitleBar(p);

    // Darker corners.
    QRadialGradient vignette(QPointF(276, 240), 380);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 90));
    p.fillRect(all, vignette);

    // The window's edge.
    p.setPen(QPen(QColor("#070b12"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 551, 439));
    p.setPen(QPen(QColor(255, 255, 255, 24), 1));
    p.drawRect(QRectF(1.5, 1.5, 549, 437));
    return out;
}

QImage ReadMainBackdrop(const QString& resource) {
    QImageReader reader(resource);
    const QImage image = reader.read();
    // A resource that is missing or unreadable yields a null image, and the drawn backdrop is used
    // instead; both paths end up in RGB32.
    if (image.isNull()) return DrawMainBackdrop();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage MainBackdrop() {
    // Read or drawn on the first call only and kept for the run.
    static const QImage backdrop = ReadMainBackdrop(QString::fromLatin1(kMainBackdropResource));
    return backdrop;
}

PictureSource MainBackgroundSource(std::function<bool()> showCaption) {
    return [showCaption = std::move(showCaption)](QSize size, qreal dpr) {
        // An empty function means the caption is always shown; otherwise it is asked on every
        // request, and its answer is part of the key so both variants are cached.
        const bool caption = !showCaption || showCaption();
        return Cached(QStringLiteral("main/%1/").arg(caption) + SizeKey(size, dpr), [&] {
            QImage out = BlankImage(size, dpr);
            QPainter p(&out);
            Prepare(p);
            // The backdrop is stretched to the logical size whatever its own pixel size, smoothed
            // through Prepare's hint.
            p.drawImage(QRectF(0, 0, size.width(), size.height()), MainBackdrop());
            if (caption) {
                // The product's name where a custom logo would show.
                DrawProgrammerMark(p);
            }
            return out;
        });
    };
}

}  // namespace burnmark

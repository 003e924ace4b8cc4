/*
 * Paints the frames of animated emoji faces with QPainter instead of loading pictures. drawFrame()
 * finds a name in a fixed table of eyes, mouth, prop, motion and colours, turns the frame number
 * into an angle, and draws the moving face first and the prop over it. The helpers depend on their
 * arguments alone, so frames can be drawn in any order. They set pen and brush freely without
 * putting them back, so a drawing step has to choose its own. Positions are pixels around a face
 * centred at (36, 40), so centre, radius and the fixed prop positions must be changed together.
 */
#include "QVEmojiFaces.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace QVEmojiFaces {

namespace {

const QColor kInk(0x5a, 0x36, 0x12);
const QColor kOutline(0xd9, 0x8c, 0x10);
const QColor kBlush(0xff, 0x7b, 0x8a, 150);
const QColor kHeart(0xf2, 0x3a, 0x5e);
// Colours the hands and the thumb; the face takes its colour from Look.
const QColor kSkin(0xff, 0xc8, 0x3d);
// Besides placing the face, this is the fixed point for tilting, squishing and pulsing.
const QPointF kCentre(36, 40);
constexpr double kRadius = 25;

// The switches over these four enums have no default branch, so a new value draws or moves nothing
// until it gets a case of its own.
enum class Eyes { Dots, Happy, Closed, Hearts, Spirals, Shades, Up, Squeeze, Wink, Angry, Shiny, Worried };
enum class Mouth { Smile, Grin, Frown, O, Kiss, Flat, Tongue, Wavy, Laugh };
enum class Motion { Still, Bounce, Shake, Tilt, Bow, Squish, Pulse };
enum class Prop {
    None,
    ThumbUp,
    Text666,
    Vein,
    Clap,
    Pray,
    BlowHeart,
    Pat,
    Bulb,
    Scratch,
    Lips,
    Tears,
    Sparkle,
    Gamepad,
    Sweat,
    Coin,
    Glass,
    WaveHand
};

// Filled by position in the table, so the order of the fields matters. An entry that sets the face
// colour must also write out blush, as "angry" does with false.
struct Look
{
    Eyes eyes;
    Mouth mouth;
    Prop prop;
    Motion motion;
    bool blush = false;
    QColor face = QColor(0xff, 0xd8, 0x4d);
};

const QHash<QString, Look> &looks()
{
    // Built once, on the first call, and only read afterwards. The keys are the names drawFrame()
    // accepts, matched exactly.
    static const QHash<QString, Look> table{
        {u"+1"_s, {Eyes::Happy, Mouth::Smile, Prop::ThumbUp, Motion::Still}},
        {u"666"_s, {Eyes::Happy, Mouth::Grin, Prop::Text666, Motion::Bounce}},
        {u"angry"_s, {Eyes::Angry, Mouth::Frown, Prop::Vein, Motion::Shake, false, QColor(0xff, 0x8a, 0x5c)}},
        {u"applause"_s, {Eyes::Happy, Mouth::Grin, Prop::Clap, Motion::Still}},
        {u"beg"_s, {Eyes::Shiny, Mouth::O, Prop::Pray, Motion::Bounce}},
        {u"blow"_s, {Eyes::Wink, Mouth::Kiss, Prop::BlowHeart, Motion::Still}},
        {u"comfort"_s, {Eyes::Closed, Mouth::Smile, Prop::Pat, Motion::Still, true}},
        {u"dizzy"_s, {Eyes::Spirals, Mouth::Wavy, Prop::None, Motion::Tilt}},
        {u"glass"_s, {Eyes::Shades, Mouth::Smile, Prop::Glass, Motion::Still}},
        {u"hi"_s, {Eyes::Happy, Mouth::Grin, Prop::WaveHand, Motion::Still}},
        {u"idea"_s, {Eyes::Up, Mouth::O, Prop::Bulb, Motion::Still}},
        {u"itch"_s, {Eyes::Squeeze, Mouth::Wavy, Prop::Scratch, Motion::Still}},
        {u"kiss"_s, {Eyes::Closed, Mouth::Kiss, Prop::None, Motion::Pulse, true}},
        {u"kiss2"_s, {Eyes::Wink, Mouth::Kiss, Prop::Lips, Motion::Still, true}},
        {u"laugh"_s, {Eyes::Squeeze, Mouth::Laugh, Prop::Tears, Motion::Shake}},
        {u"love"_s, {Eyes::Hearts, Mouth::Smile, Prop::None, Motion::Bounce, true}},
        {u"lovely"_s, {Eyes::Shiny, Mouth::Smile, Prop::Sparkle, Motion::Still, true}},
        {u"lovely2"_s, {Eyes::Happy, Mouth::Tongue, Prop::None, Motion::Tilt, true}},
        {u"play"_s, {Eyes::Dots, Mouth::Grin, Prop::Gamepad, Motion::Bounce}},
        {u"pressure"_s, {Eyes::Worried, Mouth::Wavy, Prop::Sweat, Motion::Still}},
        {u"reward"_s, {Eyes::Happy, Mouth::Grin, Prop::Coin, Motion::Still}},
        {u"roll"_s, {Eyes::Up, Mouth::Flat, Prop::None, Motion::Still}},
        {u"search"_s, {Eyes::Dots, Mouth::O, Prop::None, Motion::Still}},
        {u"squeeze"_s, {Eyes::Squeeze, Mouth::Flat, Prop::None, Motion::Squish}},
        {u"thanks"_s, {Eyes::Closed, Mouth::Smile, Prop::Pray, Motion::Bow, true}},
    };
    return table;
}

QPen ink(double width = 2.6)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Two mirrored curves run from the tip to the notch and back. With size 11, s is 5.5: the tip lies
// 5.5 below the given point and the notch 2.75 above it.
void heart(QPainter &p, QPointF at, double size, const QColor &colour)
{
    QPainterPath path;
    const double s = size / 2;
    path.moveTo(at.x(), at.y() + s);
    path.cubicTo(at.x() - s * 2, at.y() - s * 0.2, at.x() - s * 0.8, at.y() - s * 1.6, at.x(),
                 at.y() - s * 0.5);
    path.cubicTo(at.x() + s * 0.8, at.y() - s * 1.6, at.x() + s * 2, at.y() - s * 0.2, at.x(), at.y() + s);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

void arc(QPainter &p, QPointF centre, double w, double h, bool up)
{
    QPainterPath path(QPointF(centre.x() - w / 2, centre.y()));
    // A quadratic curve reaches only half way to its control point, so a width of 18 and a height
    // of 9 give an arc 4.5 deep. "Up" subtracts because y grows downward.
    path.quadTo(QPointF(centre.x(), centre.y() + (up ? -h : h)), QPointF(centre.x() + w / 2, centre.y()));
    // Without this the open curve would be filled with the caller's brush. The pen stays the
    // caller's.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A dot under a slanted brow; the brow's ends are given for the left eye and mirrored for the right.
void browedEye(QPainter &p, QPointF at, bool left, QPointF outer, QPointF inner)
{
    const double d = left ? 1 : -1;
    // The dot is filled with the brush eye() has set; only the outline is switched off here.
    p.setPen(Qt::NoPen);
    p.drawEllipse(at + QPointF(0, 1), 3, 3.5);
    p.setPen(ink(2.5));
    p.drawLine(at + QPointF(outer.x() * d, outer.y()), at + QPointF(inner.x() * d, inner.y()));
}

void eye(QPainter &p, Eyes kind, QPointF at, bool left, double t)
{
    // Common start for the cases below: ink outline and ink fill. It is set again for the second
    // eye because the first may have changed both.
    p.setPen(ink());
    p.setBrush(kInk);
    switch (kind) {
    case Eyes::Dots:
        p.setPen(Qt::NoPen);
        p.drawEllipse(at, 3.2, 4);
        break;
    case Eyes::Wink:
        // The left eye stays an open dot; the other one becomes the closed arc.
        if (left) {
            p.setPen(Qt::NoPen);
            p.drawEllipse(at, 3.2, 4);
        } else {
            arc(p, at, 8, 4, true);
        }
        break;
    case Eyes::Happy:
        arc(p, at + QPointF(0, 1.5), 8, 5, true);
        break;
    case Eyes::Closed:
        arc(p, at, 8, 3.5, false);
        break;
    case Eyes::Hearts:
        heart(p, at, 11 + 2 * std::sin(t), kHeart);
        break;
    case Eyes::Spirals: {
        QPainterPath path(at);
        for (int i = 1; i <= 24; ++i) {
            // Twenty-four steps of 0.5 give 12 radians, almost two turns, out to a radius of 24 *
            // 0.21 = 5.04. Adding t turns the spiral, in opposite directions for the two eyes.
            const double a = i * 0.5 + t * (left ? 1 : -1), r = i * 0.21;
            path.lineTo(at + QPointF(r * std::cos(a), r * std::sin(a)));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(ink(2));
        p.drawPath(path);
        break;
    }
    case Eyes::Shades:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x22, 0x22, 0x2a));
        p.drawRoundedRect(QRectF(at.x() - 7, at.y() - 4.5, 14, 9), 4, 4);
        break;
    case Eyes::Up: {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(Qt::white);
        p.drawEllipse(at, 5.5, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // -M_PI / 2 points straight up, and the pupil swings 0.9 radians to either side. At the
        // top it reaches 2.8 + 2.6 = 5.4 from the centre, inside the white's 6.
        const double a = -M_PI / 2 + 0.9 * std::sin(t);
        p.drawEllipse(at + QPointF(2.6 * std::cos(a), 2.8 * std::sin(a)), 2.6, 2.6);
        break;
    }
    case Eyes::Squeeze: {
        // Mirrors the angle so that both points face the nose, like "> <".
        const double d = left ? 1 : -1;
        QPainterPath path(at + QPointF(-3.5 * d, -3.5));
        path.lineTo(at + QPointF(3 * d, 0));
        path.lineTo(at + QPointF(-3.5 * d, 3.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        break;
    }
    case Eyes::Angry:
        // The inner end is lower (-2.5 against -6), so the brows drop towards the nose. For
        // Worried the inner end is the higher one.
        browedEye(p, at, left, {-5, -6}, {4, -2.5});
        break;
    case Eyes::Shiny:
        p.setPen(Qt::NoPen);
        p.drawEllipse(at, 5, 5.6);
        p.setBrush(Qt::white);
        // The glints are not mirrored, so both eyes seem lit from the same side. The large one
        // pulses between 1.5 and 2.3.
        p.drawEllipse(at + QPointF(-1.6, -2), 1.9 + 0.4 * std::sin(t), 1.9 + 0.4 * std::sin(t));
        p.drawEllipse(at + QPointF(1.8, 1.8), 0.9, 0.9);
        break;
    case Eyes::Worried:
        browedEye(p, at, left, {-5, -4.5}, {3, -7.5});
        break;
    }
}

void mouth(QPainter &p, Mouth kind, QPointF at, double t)
{
    p.setPen(ink());
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Mouth::Smile:
        arc(p, at, 18, 9, false);
        break;
    case Mouth::Frown:
        // Moved down by 4 because this arc rises 3.5 above its ends, which keeps the frown about
        // where the other mouths are.
        arc(p, at + QPointF(0, 4), 16, 7, true);
        break;
    case Mouth::Grin:
    case Mouth::Laugh: {
        // A laugh opens and closes twice in a loop, between 7 and 11. The value places the curve's
        // control points, so the lip goes only three quarters of the way: 8 brings it from -1 down
        // to 5.75.
        const double open = kind == Mouth::Laugh ? 9 + 2 * std::sin(t * 2) : 8;
        QPainterPath path(at + QPointF(-10, -1));
        path.lineTo(at + QPointF(10, -1));
        path.cubicTo(at + QPointF(10, open), at + QPointF(-10, open), at + QPointF(-10, -1));
        p.setBrush(QColor(0x8a, 0x2d, 0x1f));
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0x7e, 0x79));
        p.drawEllipse(at + QPointF(0, open * 0.55), 5, 2.4);
        break;
    }
    case Mouth::O:
        p.setBrush(QColor(0x8a, 0x2d, 0x1f));
        p.drawEllipse(at + QPointF(0, 1), 3.6, 4.4 + 0.6 * std::sin(t));
        break;
    case Mouth::Kiss: {
        QPainterPath path(at + QPointF(-2, -5));
        path.quadTo(at + QPointF(4, -4), at + QPointF(0, -0.5));
        path.quadTo(at + QPointF(5, 2), at + QPointF(-2, 4));
        p.drawPath(path);
        break;
    }
    case Mouth::Flat:
        p.drawLine(at + QPointF(-7, 1), at + QPointF(7, 1));
        break;
    case Mouth::Tongue:
        arc(p, at, 18, 8, false);
        p.setPen(QPen(QColor(0xc8, 0x3c, 0x4c), 1.4));
        p.setBrush(QColor(0xff, 0x6f, 0x80));
        // Qt counts these angles in sixteenths of a degree, counter-clockwise. Half a turn from
        // 180 degrees is the lower half of the ellipse, its flat side at 4.5, just under the lip's
        // lowest point at 4.
        p.drawChord(QRectF(at.x() - 1, at.y() - 1, 9, 11), 180 * 16, 180 * 16);
        break;
    case Mouth::Wavy: {
        QPainterPath path(at + QPointF(-9, 1));
        for (int i = 1; i <= 18; ++i)
            path.lineTo(at + QPointF(-9 + i, 1 + 1.8 * std::sin(i * M_PI / 4.5 + t)));
        p.drawPath(path);
        break;
    }
    }
}

void hand(QPainter &p, QPointF at, double angle, double scale = 1)
{
    // Drawn around its own origin, so callers only give place, angle in degrees and scale. Saving
    // the state keeps that transform away from whatever is drawn next.
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.scale(scale, scale);
    p.setPen(QPen(kOutline, 1.6));
    p.setBrush(kSkin);
    p.drawRoundedRect(QRectF(-6, -4, 12, 11), 4, 4);
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(-6 + i * 3.1, -10 + (i == 0 || i == 3 ? 2 : 0), 3, 9), 1.5, 1.5);
    p.restore();
}

// Called after the face's transform has been undone, so positions are those of the image itself. t
// drives the swings that return to their start, frame the moves that run one way and begin again.
void prop(QPainter &p, Prop kind, double t, int frame)
{
    const double s = std::sin(t);
    switch (kind) {
    case Prop::None:
        break;
    case Prop::ThumbUp: {
        p.save();
        p.translate(56, 56 - 3 * std::abs(s));
        p.rotate(-10 * s);
        p.setPen(QPen(kOutline, 1.6));
        p.setBrush(kSkin);
        p.drawRoundedRect(QRectF(-3, -17, 7, 16), 3.5, 3.5);
        // The fist comes after the thumb and covers its lower end.
        p.drawRoundedRect(QRectF(-7, -4, 16, 14), 4, 4);
        p.setPen(QPen(kOutline, 1.3, Qt::SolidLine, Qt::RoundCap));
        for (const double y : {0.5, 3.5, 6.5})
            p.drawLine(QPointF(1, y), QPointF(8, y));
        p.restore();
        break;
    }
    case Prop::Text666: {
        QFont font(u"DejaVu Sans"_s);
        font.setBold(true);
        font.setPixelSize(int(15 + 2 * std::abs(s)));
        p.setFont(font);
        const QRectF band(6, 0, 60, 18);
        p.setPen(QPen(QColor(0xff, 0x5a, 0x36)));
        p.drawText(band, Qt::AlignCenter, u"666"_s);
        break;
    }
    case Prop::Vein: {
        p.setPen(QPen(QColor(0xe0, 0x1f, 0x3d), 2.2 + 0.6 * s, Qt::SolidLine, Qt::RoundCap));
        const QPointF c(56, 20);
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 90 + 45);
            // Draws the left half of a small circle, which bulges towards the centre. Four of
            // them, turned by 45 degrees plus quarter turns, leave a cross-shaped gap between
            // them.
            p.drawArc(QRectF(2, -3, 6, 6), 90 * 16, 180 * 16);
            p.restore();
        }
        break;
    }
    case Prop::Clap: {
        // The hands are 5 to 10 pixels from the middle and closest when s is -1. The lines below
        // appear under s = -0.5, when the gap is less than 6.25.
        const double gap = 5 + 5 * (1 + s) / 2;
        hand(p, QPointF(36 - gap, 62), 25);
        hand(p, QPointF(36 + gap, 62), -25);
        if (s < -0.5) {
            p.setPen(QPen(QColor(0xff, 0xa8, 0x1c), 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(36, 46), QPointF(36, 42));
            p.drawLine(QPointF(29, 48), QPointF(26, 45));
            p.drawLine(QPointF(43, 48), QPointF(46, 45));
        }
        break;
    }
    case Prop::Pray:
        hand(p, QPointF(32, 62), 18);
        hand(p, QPointF(40, 62), -18);
        break;
    case Prop::BlowHeart: {
        // Runs from 0 towards 1 in a loop: the heart leaves (50, 44) for (64, 18), grows from 8 to
        // 14 and fades from an alpha of 255 to 102.
        const double k = frame / double(kFrames);
        heart(p, QPointF(50 + 14 * k, 44 - 26 * k), 8 + 6 * k,
              QColor(0xf2, 0x3a, 0x5e, int(255 * (1 - k * 0.6))));
        break;
    }
    case Prop::Pat:
        hand(p, QPointF(40 + 6 * s, 13 + 2 * std::abs(s)), 90 + 10 * s, 1.1);
        break;
    case Prop::Bulb: {
        const QPointF c(36, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xe6, 0x6b, int(90 + 80 * (1 + s) / 2)));
        p.drawEllipse(c, 11, 11);
        p.setBrush(QColor(0xff, 0xd2, 0x1f));
        p.setPen(QPen(QColor(0xd9, 0x8c, 0x10), 1.4));
        p.drawEllipse(c, 6.5, 6.5);
        p.setBrush(QColor(0x9a, 0xa1, 0xad));
        p.drawRect(QRectF(c.x() - 3, c.y() + 5.5, 6, 4));
        break;
    }
    case Prop::Scratch:
        hand(p, QPointF(60, 30 + 5 * s), -30 + 15 * s);
        break;
    case Prop::Lips: {
        p.save();
        p.translate(57, 20);
        p.scale(1 + 0.15 * s, 1 + 0.15 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0x2a, 0x50));
        QPainterPath lips(QPointF(-8, 0));
        lips.cubicTo(QPointF(-5, -6), QPointF(-1, -4), QPointF(0, -2));
        lips.cubicTo(QPointF(1, -4), QPointF(5, -6), QPointF(8, 0));
        lips.cubicTo(QPointF(4, 7), QPointF(-4, 7), QPointF(-8, 0));
        p.drawPath(lips);
        p.restore();
        break;
    }
    case Prop::Tears: {
        // Restarts at half the loop, so the tears fall twice, from y 36 towards 50. Both operands
        // are made to divide as doubles, since whole numbers would leave only 0.
        const double fall = (frame % (kFrames / 2)) / double(kFrames / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5b, 0xc0, 0xff));
        for (const double x : {14.0, 58.0})
            p.drawEllipse(QPointF(x, 36 + 14 * fall), 3.2, 4.2);
        break;
    }
    case Prop::Sparkle: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xc1, 0x07));
        for (int i = 0; i < 2; ++i) {
            const QPointF c = i == 0 ? QPointF(60, 14) : QPointF(12, 20);
            // The offset of 1.5 radians keeps the two stars from swelling together. The radius
            // stays between 2.5 and 5.
            const double r = 5 * (0.5 + 0.5 * std::abs(std::sin(t + i * 1.5)));
            QPainterPath star(c + QPointF(0, -r));
            // Taking the centre as control point pulls the sides inward, which turns the four
            // corners into a pointed star.
            star.quadTo(c, c + QPointF(r, 0));
            star.quadTo(c, c + QPointF(0, r));
            star.quadTo(c, c + QPointF(-r, 0));
            star.quadTo(c, c + QPointF(0, -r));
            p.drawPath(star);
        }
        break;
    }
    case Prop::Gamepad: {
        p.setPen(QPen(QColor(0x3a, 0x40, 0x4c), 1.4));
        p.setBrush(QColor(0x5c, 0x63, 0x70));
        p.drawRoundedRect(QRectF(20, 56, 32, 14), 7, 7);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(25, 63), QPointF(31, 63));
        p.drawLine(QPointF(28, 60), QPointF(28, 66));
        p.setPen(Qt::NoPen);
        // The two buttons swap their colours after every second frame.
        p.setBrush(frame % 4 < 2 ? QColor(0xff, 0x5a, 0x5a) : QColor(0x76, 0xbf, 0x04));
        p.drawEllipse(QPointF(44, 61), 2, 2);
        p.setBrush(frame % 4 < 2 ? QColor(0x76, 0xbf, 0x04) : QColor(0xff, 0x5a, 0x5a));
        p.drawEllipse(QPointF(47.5, 65), 2, 2);
        break;
    }
    case Prop::Sweat: {
        const double k = (frame % kFrames) / double(kFrames);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5b, 0xc0, 0xff));
        QPainterPath drop(QPointF(56, 18 + 10 * k));
        drop.cubicTo(QPointF(61, 26 + 10 * k), QPointF(60, 31 + 10 * k), QPointF(56, 31 + 10 * k));
        drop.cubicTo(QPointF(52, 31 + 10 * k), QPointF(51, 26 + 10 * k), QPointF(56, 18 + 10 * k));
        p.drawPath(drop);
        break;
    }
    case Prop::Coin: {
        // The half angle with abs() makes one flip a loop: full width at t = 0, edge-on at t = pi,
        // full again at the end. The drawn radius stops at 1.5 so the edge stays visible, and the
        // sign is left out once the coin is too narrow.
        const double w = 9 * std::abs(std::cos(t / 2));
        p.setPen(QPen(QColor(0xd9, 0x8c, 0x10), 1.6));
        p.setBrush(QColor(0xff, 0xc1, 0x07));
        p.drawEllipse(QPointF(58, 56), std::max(1.5, w), 9);
        if (w > 5) {
            QFont font(u"DejaVu Sans"_s);
            font.setBold(true);
            font.setPixelSize(11);
            p.setFont(font);
            p.setPen(QColor(0xb0, 0x60, 0x00));
            p.drawText(QRectF(49, 47, 18, 18), Qt::AlignCenter, u"¥"_s);
        }
        break;
    }
    case Prop::Glass: {
        // A shine sweeps over the shades.
        const double x = 18 + 40 * (frame / double(kFrames));
        p.setPen(QPen(QColor(255, 255, 255, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
        // The line travels from x 18 to 58, further than the shades. The clip, 20 to 52 across,
        // cuts it off at their outer edges, and fits because "glass" has a face that stays still.
        p.setClipRect(QRectF(20, 30, 32, 12));
        p.drawLine(QPointF(x, 40), QPointF(x + 5, 31));
        p.setClipping(false);
        break;
    }
    case Prop::WaveHand:
        hand(p, QPointF(60, 48), -20 + 25 * s, 1.15);
        break;
    }
}

} // namespace

QImage drawFrame(const QString &name, int frame)
{
    const auto found = looks().constFind(name);
    if (found == looks().constEnd())
        return {};
    const Look &look = *found;
    // One loop is a full turn, so a quarter of the frames gives s = 1. Frames are meant to run
    // from 0 to kFrames - 1: the swings would repeat beyond that, but the blown heart and the
    // shine would move on along their lines.
    const double t = 2 * M_PI * frame / kFrames;
    const double s = std::sin(t);
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    switch (look.motion) {
    case Motion::Still:
        break;
    case Motion::Bounce:
        // abs() gives two hops in a loop and keeps the face from sinking below its resting place.
        p.translate(0, -2.5 * std::abs(s));
        break;
    case Motion::Shake:
        p.translate(1.8 * std::sin(t * 3), 0);
        break;
    case Motion::Tilt:
        // Moves the origin to the face's centre, turns, and moves back; otherwise the face would
        // swing around the image's corner. Squish and Pulse do the same for scaling.
        p.translate(kCentre);
        p.rotate(10 * s);
        p.translate(-kCentre);
        break;
    case Motion::Bow:
        // Scales from the foot of the face, so the head sinks. max() limits the bow to the first
        // half of the loop. At s = 1 the top goes from 15 to 21.76 and the foot from 65 to 67.76.
        p.translate(kCentre.x(), kCentre.y() + kRadius);
        p.scale(1, 1 - 0.08 * std::max(0.0, s));
        p.translate(-kCentre.x(), -kCentre.y() - kRadius);
        p.translate(0, 3 * std::max(0.0, s));
        break;
    case Motion::Squish:
        p.translate(kCentre);
        // Opposite signs make the face wider as it gets flatter.
        p.scale(1 + 0.08 * s, 1 - 0.08 * s);
        p.translate(-kCentre);
        break;
    case Motion::Pulse:
        p.translate(kCentre);
        p.scale(1 + 0.04 * s, 1 + 0.04 * s);
        p.translate(-kCentre);
        break;
    }
    // The light spot sits to the upper left. The far rim is about 12.8 + 25 = 37.8 away from it,
    // close to the gradient's 37.5, so the darkest tone falls on the opposite edge.
    QRadialGradient fill(kCentre + QPointF(-8, -10), kRadius * 1.5);
    fill.setColorAt(0, look.face.lighter(112));
    fill.setColorAt(1, look.face.darker(108));
    p.setPen(QPen(kOutline, 2));
    p.setBrush(fill);
    p.drawEllipse(kCentre, kRadius, kRadius);
    if (look.blush) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlush);
        p.drawEllipse(kCentre + QPointF(-15, 7), 5, 3);
        p.drawEllipse(kCentre + QPointF(15, 7), 5, 3);
    }
    eye(p, look.eyes, kCentre + QPointF(-9, -5), true, t);
    eye(p, look.eyes, kCentre + QPointF(9, -5), false, t);
    // The lenses are drawn one at a time by eye() and end 2 pixels either side of the middle; this
    // line is the bridge between them.
    if (look.eyes == Eyes::Shades) {
        p.setPen(QPen(QColor(0x22, 0x22, 0x2a), 2));
        p.drawLine(kCentre + QPointF(-2, -6), kCentre + QPointF(2, -6));
    }
    mouth(p, look.mouth, kCentre + QPointF(0, 9), t);
    // Chosen by name, as the table gives "search" no prop. It is drawn before restore(), so it
    // would follow the face if the entry were given a motion.
    if (name == u"search"_s) {
        // The magnifier moves over one eye and then the other.
        const QPointF lens = kCentre + QPointF(9 * s, -5);
        p.setPen(QPen(QColor(0x5c, 0x63, 0x70), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(lens + QPointF(6, 6), lens + QPointF(14, 14));
        // Half transparent, so the eye under the lens stays visible.
        p.setBrush(QColor(0xbf, 0xe6, 0xff, 120));
        p.setPen(QPen(QColor(0x5c, 0x63, 0x70), 2.4));
        p.drawEllipse(lens, 8, 8);
    }
    // Ends the face's motion here, so the prop does not bounce, tilt or shake along with it. Being
    // drawn last, it lies over the face.
    p.restore();
    prop(p, look.prop, t, frame);
    return image;
}

} // namespace QVEmojiFaces

// Draws the application's animated pictures as looping GIFs:
//   QVGifMaker <emoji folder> <classroom pictures folder>
// writes the 25 chat emoji (72 x 72) into the first folder and the microphone animations of the
// speak button, the teacher's card and the speaking members into the second. The GIFs in
// Classroom/Chat/Resources/emoji and Classroom/Controls/Resources/images were made with it; run it
// again after a change and commit the result.
#include "QVEmojiFaces.h"
#include "QVGifEncoder.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMicFrames = 8;

// A microphone at `side` (drawn on a 24-unit grid) whose level fills from the bottom and whose
// sound waves pulse: the open microphone of the speak button, the teacher and the members.
QImage micFrame(int side, const QColor &colour, int frame, bool waves)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 24.0, side / 24.0);
    const double level = 0.25 + 0.75 * std::abs(std::sin(M_PI * frame / kMicFrames));
    const QRectF capsule(9, 3, 6, 11);
    QPainterPath body;
    body.addRoundedRect(capsule, 3, 3);
    p.setPen(QPen(colour, 1.6));
    p.setBrush(colour.lighter(165));
    p.drawPath(body);
    p.setClipPath(body);
    p.fillRect(QRectF(9, 14 - 11 * level, 6, 11 * level), colour);
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stand(QPointF(6, 11));
    stand.quadTo(QPointF(6, 17.2), QPointF(12, 17.2));
    stand.quadTo(QPointF(18, 17.2), QPointF(18, 11));
    stand.moveTo(12, 17.2);
    stand.lineTo(12, 20.5);
    stand.moveTo(8.8, 20.5);
    stand.lineTo(15.2, 20.5);
    p.drawPath(stand);
    if (waves) {
        const int alpha = int(80 + 175 * level);
        QColor wave = colour;
        wave.setAlpha(alpha);
        p.setPen(QPen(wave, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(16.5, 5, 5, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(2.5, 5, 5, 7), 120 * 16, 120 * 16);
    }
    return image;
}

bool write(const QString &path, const QList<QImage> &frames, int delay, const QColor &matte)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(QVGifEncoder::encode(frames, delay, matte)) >= 0)
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool writeMic(const QString &path, int side, const QColor &colour, bool waves, const QColor &matte)
{
    QList<QImage> frames;
    for (int f = 0; f < kMicFrames; ++f)
        frames.append(micFrame(side, colour, f, waves));
    return write(path, frames, 12, matte);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: QVGifMaker <emoji folder> <classroom pictures folder>\n");
        return 2;
    }
    const QString emoji = QString::fromLocal8Bit(argv[1]);
    const QString pictures = QString::fromLocal8Bit(argv[2]);
    for (const QString &name : QVApp::gifList()) {
        QList<QImage> frames;
        for (int f = 0; f < QVEmojiFaces::kFrames; ++f)
            frames.append(QVEmojiFaces::drawFrame(name, f));
        if (!write(emoji + u'/' + name + u".gif"_s, frames, 8, Qt::white))
            return 1;
    }
    const QColor blue(0x1e, 0x93, 0xfa), green(0x52, 0xb0, 0x2a);
    // The speak button (light grey), the teacher's card ("0xD5D9E0") and a speaking member's slot.
    if (!writeMic(pictures + u"/上麦按钮Gif.gif"_s, 24, green, true, QColor(0xe1, 0xe1, 0xe1)) ||
        !writeMic(pictures + u"/老师_Gif.gif"_s, 24, blue, true, QColor(0xd5, 0xd9, 0xe0)) ||
        !writeMic(pictures + u"/学员上麦Gif.gif"_s, 16, green, false, QColor(0xed, 0xf0, 0xf5)))
        return 1;
    return 0;
}

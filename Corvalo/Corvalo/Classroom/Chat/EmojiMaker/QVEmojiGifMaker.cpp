// Draws the 25 chat emoji as small animated GIFs (72 x 72, 8 frames, looping) into a folder:
// QVEmojiGifMaker <folder>. The GIFs in Resources/emoji were made with it; run it again after a
// change and commit the result. Qt reads GIF but does not write it, so the encoder is here.
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSide = 72;
constexpr int kFrames = 8;
constexpr int kDelayCentiseconds = 10;
constexpr quint8 kTransparent = 255;

// 6 x 7 x 6 colour cube in indices 0-251; 255 is transparent.
QRgb paletteColour(int index)
{
    if (index >= 252)
        return qRgb(0, 0, 0);
    // An index is r * 42 + g * 6 + b, with r and b in 0-5 and g in 0-6. Index 100 splits into 2, 2
    // and 4, which gives the colour (102, 85, 204).
    const int r = index / 42, g = (index / 6) % 7, b = index % 6;
    return qRgb(r * 255 / 5, g * 255 / 6, b * 255 / 5);
}

quint8 paletteIndex(QRgb pixel)
{
    // GIF pixels are either opaque or transparent, so antialiased edges are cut at half alpha.
    if (qAlpha(pixel) < 128)
        return kTransparent;
    // Adding 127 rounds to the nearest step: (176, 112, 16) gives 3, 3 and 0, so index 144. White
    // gives the highest index, 251, which keeps opaque pixels clear of kTransparent.
    const int r = (qRed(pixel) * 5 + 127) / 255, g = (qGreen(pixel) * 6 + 127) / 255,
              b = (qBlue(pixel) * 5 + 127) / 255;
    return quint8(r * 42 + g * 6 + b);
}

class BitWriter
{
public:
    // Packs codes lowest bit first, as GIF expects. Fewer than 8 bits stay behind after a call, so
    // a 12-bit code needs at most 19 of the buffer's 32.
    void write(int code, int bits)
    {
        m_buffer |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last partial byte with zero bits. The state is not reset, so call it once, after
    // the last write.
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_buffer & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_count = 0;
};

// GIF's variable-length LZW with 8-bit pixels.
QByteArray lzw(const QByteArray &pixels)
{
    // Codes 0-255 are the pixels themselves, so strings are numbered from 258. Both values here
    // follow from the code size 8 that encodeGif puts before the data.
    constexpr int clear = 256, end = 257;
    BitWriter out;
    QHash<int, int> table;
    int next = 258, bits = 9;
    out.write(clear, bits);
    // The input must not be empty. prefix is the code of the longest known string so far: four
    // equal pixels A come out as A, 258, A, since the first miss assigned 258 to AA.
    int prefix = quint8(pixels.at(0));
    for (qsizetype i = 1; i < pixels.size(); ++i) {
        const int c = quint8(pixels.at(i));
        const int key = (prefix << 8) | c;
        if (const auto it = table.constFind(key); it != table.constEnd()) {
            prefix = *it;
            continue;
        }
        out.write(prefix, bits);
        if (next < 4096) {
            table.insert(key, next++);
            // A decoder adds each entry one code later than this table does, so the width grows
            // once code 512 is assigned (next is 513). Widening at 511 would garble what follows.
            if (next > (1 << bits) && bits < 12)
                ++bits;
        } else {
            // All 4096 codes that 12 bits can hold are taken. The clear code still goes out at the
            // old width, before bits drops to 9.
            out.write(clear, bits);
            table.clear();
            next = 258;
            bits = 9;
        }
        prefix = c;
    }
    out.write(prefix, bits);
    out.write(end, bits);
    return out.finish();
}

void appendShort(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

QByteArray encodeGif(const QList<QImage> &frames)
{
    QByteArray gif("GIF89a");
    appendShort(gif, kSide);
    appendShort(gif, kSide);
    gif.append(char(0xF7)); // global table of 256 colours
    gif.append(char(kTransparent));
    gif.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = paletteColour(i);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    appendShort(gif, 0); // loop for ever
    gif.append(char(0));
    for (const QImage &frame : frames) {
        gif.append("\x21\xF9\x04", 3);
        // Each frame is a whole picture with transparent surroundings; without the clearing, the
        // previous face would show wherever the bounce has moved away from it.
        gif.append(char(0x09)); // restore to background, transparent index given
        appendShort(gif, kDelayCentiseconds);
        gif.append(char(kTransparent));
        gif.append(char(0));
        gif.append(char(0x2C));
        appendShort(gif, 0);
        appendShort(gif, 0);
        appendShort(gif, kSide);
        appendShort(gif, kSide);
        gif.append(char(0));
        QByteArray pixels;
        pixels.reserve(kSide * kSide);
        for (int y = 0; y < kSide; ++y) {
            // The cast needs 32-bit pixels with straight alpha, which drawFrame's Format_ARGB32
            // provides.
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < kSide; ++x)
                pixels.append(char(paletteIndex(line[x])));
        }
        gif.append(char(8));
        const QByteArray data = lzw(pixels);
        // A block's length is one byte: 600 bytes go out as 255, 255 and 90, and the zero after
        // the loop ends the list.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

QImage drawFrame(const QString &name, int index, int frame)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // One full turn over the 8 frames, so a ninth would equal the first and the loop closes
    // without a jump.
    const double phase = 2 * M_PI * frame / kFrames;
    const double bounce = 3 * std::sin(phase);
    const QColor face = QColor::fromHsv((40 + index * 11) % 60 + 30, 200, 255);
    p.setPen(QPen(QColor(0xB0, 0x70, 0x10), 2));
    p.setBrush(face);
    p.drawEllipse(QRectF(10, 8 + bounce, 52, 52));
    // Eyes blink on one frame; the mouth opens and closes with the bounce.
    p.setBrush(QColor(0x40, 0x28, 0x10));
    p.setPen(Qt::NoPen);
    const double eye = frame == 5 ? 1.5 : 4.5;
    p.drawEllipse(QRectF(24 - 3.5, 26 + bounce - eye / 2, 7, eye));
    p.drawEllipse(QRectF(48 - 3.5, 26 + bounce - eye / 2, 7, eye));
    p.setPen(QPen(QColor(0x40, 0x28, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // y grows downwards, so the minus sign bends every third mouth into a frown. A quadratic curve
    // reaches half its control point's offset, so the bend is 2 to 6 pixels.
    const double smile = (index % 3 == 0 ? -1 : 1) * (4 + 2 * std::cos(phase));
    QPainterPath mouth(QPointF(26, 40 + bounce));
    mouth.quadTo(QPointF(36, 40 + bounce + smile * 2), QPointF(46, 40 + bounce));
    p.drawPath(mouth);
    // The name as a badge, so that every emoji is told apart at a glance.
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(name.size() > 5 ? 9 : 11);
    font.setBold(true);
    p.setFont(font);
    const QRectF badge(4, 54, 64, 16);
    p.setPen(Qt::NoPen);
    // Indices 0 to 24 give hues 0 to 345; a longer list needs a larger divisor to stay below 360.
    p.setBrush(QColor::fromHsv(index * 360 / 25, 180, 210));
    p.drawRoundedRect(badge, 7, 7);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, name);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // Counted after QGuiApplication has taken its own options, such as -platform, out of argc.
    if (argc != 2) {
        std::fprintf(stderr, "usage: QVEmojiGifMaker <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The position in this list sets face hue, mouth and badge colour, so reordering the names
    // changes the pictures.
    const QStringList &names = QVApp::gifList();
    for (int i = 0; i < names.size(); ++i) {
        QList<QImage> frames;
        for (int f = 0; f < kFrames; ++f)
            frames.append(drawFrame(names.at(i), i, f));
        QFile file(folder + u'/' + names.at(i) + u".gif"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(encodeGif(frames)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}

/*
 * Turns equally sized frames into the bytes of one looping GIF. encode() has palette() gather
 * colours from all frames together, writes the header and colour table, then takes each frame in
 * turn: matted() and nearest() turn its pixels into palette indices, lzw() packs those through a
 * BitWriter, and the result goes out in short blocks. Scan lines are read as 32-bit ARGB with
 * straight alpha, so the frames must come in that format.
 */
#include "QVGifEncoder.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace QVGifEncoder {

namespace {

constexpr quint8 kTransparent = 255;
constexpr int kAlphaCut = 128;

// Integer blend per channel: black at alpha 128 over white gives (0 * 128 + 255 * 127) / 255 =
// 127. The result is opaque, so it can serve as a plain colour key.
QRgb matted(QRgb pixel, const QColor &matte)
{
    const int a = qAlpha(pixel);
    const auto mix = [a](int over, int under) { return (over * a + under * (255 - a)) / 255; };
    return qRgb(mix(qRed(pixel), matte.red()), mix(qGreen(pixel), matte.green()),
                mix(qBlue(pixel), matte.blue()));
}

// 5 bits a channel.
int bin(QRgb c)
{
    // Red 200 and 207 both give 25, so near shades are counted together.
    return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

// The 255 most frequent colour bins of all frames, each the mean of its pixels.
QList<QRgb> palette(const QList<QImage> &frames, const QColor &matte)
{
    struct Bin
    {
        int key = 0;
        qint64 count = 0, r = 0, g = 0, b = 0;
    };
    QHash<int, Bin> bins;
    for (const QImage &frame : frames)
        for (int y = 0; y < frame.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                if (qAlpha(line[x]) < kAlphaCut)
                    continue;
                const QRgb c = matted(line[x], matte);
                Bin &b = bins[bin(c)];
                b.key = bin(c);
                ++b.count;
                b.r += qRed(c);
                b.g += qGreen(c);
                b.b += qBlue(c);
            }
        }
    std::vector<Bin> sorted(bins.cbegin(), bins.cend());
    // Ties go by the bin, so that the same frames always give the same file.
    std::sort(sorted.begin(), sorted.end(), [](const Bin &a, const Bin &b) {
        return a.count != b.count ? a.count > b.count : a.key < b.key;
    });
    QList<QRgb> colours;
    for (const Bin &b : sorted) {
        // Indices 0 to 254 are for colours; 255 is kTransparent and must stay free.
        if (colours.size() == 255)
            break;
        colours.append(qRgb(int(b.r / b.count), int(b.g / b.count), int(b.b / b.count)));
    }
    return colours;
}

// Takes the smallest weighted squared distance, green counting most; a tie keeps the lower index.
// An empty list would give 0, but encode() asks only about pixels that palette() has counted too.
quint8 nearest(const QList<QRgb> &colours, QRgb c)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < colours.size(); ++i) {
        const int dr = qRed(colours[i]) - qRed(c), dg = qGreen(colours[i]) - qGreen(c),
                  db = qBlue(colours[i]) - qBlue(c);
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return quint8(best);
}

class BitWriter
{
public:
    void write(int code, int bits)
    {
        // Codes fill from the low bit up. At most 7 bits wait from earlier calls, so a 12-bit code
        // reaches bit 19 and fits the buffer.
        m_buffer |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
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
    constexpr int clear = 256, end = 257;
    BitWriter out;
    QHash<int, int> table;
    int next = 258, bits = 9;
    out.write(clear, bits);
    // The first pixel is read unchecked, so the frame must not be empty.
    int prefix = quint8(pixels.at(0));
    for (qsizetype i = 1; i < pixels.size(); ++i) {
        const int c = quint8(pixels.at(i));
        // Pixels 5 5 5 show the course: 5 is written and the pair 5 5 becomes code 258, which then
        // matches the rest, giving 256, 5, 258, 257.
        const int key = (prefix << 8) | c;
        if (const auto it = table.constFind(key); it != table.constEnd()) {
            prefix = *it;
            continue;
        }
        out.write(prefix, bits);
        if (next < 4096) {
            table.insert(key, next++);
            // A decoder enters each code one step later than this loop, so the width grows once
            // code 512 is taken and next is 513. Growing at 512 would put the two out of step.
            if (next > (1 << bits) && bits < 12)
                ++bits;
        } else {
            // The table is full: the clear code still goes out at the old width, and the pixel in
            // hand starts the first string of the new table.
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

} // namespace

QByteArray encode(const QList<QImage> &frames, int delayCentiseconds, const QColor &matte)
{
    const int w = frames.first().width(), h = frames.first().height();
    QList<QRgb> colours = palette(frames, matte);
    QByteArray gif("GIF89a");
    appendShort(gif, w);
    appendShort(gif, h);
    gif.append(char(0xF7)); // global table of 256 colours
    gif.append(char(kTransparent));
    gif.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    appendShort(gif, 0); // loop for ever
    gif.append(char(0));
    // Kept across frames because they share one palette, so each distinct colour is searched for
    // once.
    QHash<QRgb, quint8> mapped;
    for (const QImage &frame : frames) {
        gif.append("\x21\xF9\x04", 3);
        gif.append(char(0x09)); // restore to background, transparent index given
        appendShort(gif, delayCentiseconds);
        gif.append(char(kTransparent));
        gif.append(char(0));
        gif.append(char(0x2C));
        appendShort(gif, 0);
        appendShort(gif, 0);
        appendShort(gif, w);
        appendShort(gif, h);
        gif.append(char(0));
        QByteArray pixels;
        pixels.reserve(w * h);
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (qAlpha(line[x]) < kAlphaCut) {
                    pixels.append(char(kTransparent));
                    continue;
                }
                const QRgb c = matted(line[x], matte);
                auto it = mapped.constFind(c);
                if (it == mapped.constEnd())
                    it = mapped.insert(c, nearest(colours, c));
                pixels.append(char(*it));
            }
        }
        gif.append(char(8));
        const QByteArray data = lzw(pixels);
        // A block's length must fit one byte: 600 bytes go out as 255, 255 and 90, and the zero
        // length after the loop ends the frame's data.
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

} // namespace QVGifEncoder

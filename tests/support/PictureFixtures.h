// Pictures made for tests of outside pictures: animated GIFs of any size, frame count and delay, a
// small vector picture, and a hold on the decoding queue that shows what waits for it.
#pragma once

#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QSemaphore>
#include <QSize>
#include <QThreadPool>

namespace picturetest {

// A GIF on a screen of `screen` whose frames each fill `frame` (the whole screen unless given) at
// the top left with one of `colours` (at most four), in turn, `frameCount` frames in all, each
// shown for `delay` hundredths of a second; it loops for ever.
inline QByteArray animatedGif(QSize screen, const QList<QColor> &colours, int frameCount, int delay,
                              QSize frame = {})
{
    if (frame.isEmpty())
        frame = screen;
    auto word = [](QByteArray &bytes, int value) {
        bytes.append(char(value & 0xFF));
        bytes.append(char((value >> 8) & 0xFF));
    };
    QByteArray gif("GIF89a");
    word(gif, screen.width());
    word(gif, screen.height());
    gif.append(char(0x81)); // a global table of four colours
    gif.append(char(0));
    gif.append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QColor c = colours.value(i, Qt::black);
        gif.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
    gif.append(QByteArray::fromHex("21FF0B4E45545343415045322E300301000000"));
    // Uncompressed LZW: a clear code before every two pixels keeps the codes three bits wide.
    const qint64 pixels = qint64(frame.width()) * frame.height();
    for (int f = 0; f < frameCount; ++f) {
        gif.append(QByteArray::fromHex("21F90400"));
        word(gif, delay);
        gif.append(char(0)).append(char(0));
        gif.append(char(0x2C));
        word(gif, 0);
        word(gif, 0);
        word(gif, frame.width());
        word(gif, frame.height());
        gif.append(char(0));
        gif.append(char(2));
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        const int index = int(f % qMax<qsizetype>(1, colours.size()));
        for (qint64 p = 0; p < pixels; ++p) {
            if (p % 2 == 0)
                put(4);
            put(index);
        }
        put(5);
        if (count > 0)
            data.append(char(bits & 0xFF));
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(char(block.size())).append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

// A few hundred bytes of vector picture declaring a modest size.
inline QByteArray svgBytes()
{
    return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="150">)"
                      R"(<rect width="200" height="150" fill="#3c8ce6"/></svg>)");
}

// Lets every picture decoding that has started hand its result over.
inline void settlePictureDecoding()
{
    QVPictureDecoder::decodingQueue().waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Holds every worker of the decoding queue until released, so that decoding waits.
class HeldDecodingQueue
{
public:
    HeldDecodingQueue() : m_workers(QVPictureDecoder::decodingQueue().maxThreadCount())
    {
        for (int i = 0; i < m_workers; ++i)
            QVPictureDecoder::decodingQueue().start([this] {
                m_started.release();
                m_gate.acquire();
            });
        m_started.acquire(m_workers);
    }
    ~HeldDecodingQueue()
    {
        release();
        QVPictureDecoder::decodingQueue().waitForDone();
    }
    void release()
    {
        m_gate.release(m_workers);
        m_workers = 0;
    }

private:
    int m_workers;
    QSemaphore m_started;
    QSemaphore m_gate;
};

} // namespace picturetest

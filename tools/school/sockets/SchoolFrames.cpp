/*
 * Builds link frames and cuts a byte stream back into them, keeping an unfinished frame buffered
 * until later bytes complete it.
 */
#include "SchoolFrames.h"

namespace school {

QByteArray frameHeader(uint8_t type, uint32_t length)
{
    QByteArray header(7, '\0');
    header[0] = char(0x01);
    header[1] = char(0x51);
    header[2] = char(type);
    // Highest byte first: a length of 300 is written 00 00 01 2c.
    for (int i = 0; i < 4; ++i)
        header[3 + i] = char((length >> (8 * (3 - i))) & 0xff);
    return header;
}

QByteArray encodeFrame(uint8_t type, const QByteArray &body)
{
    return frameHeader(type, uint32_t(body.size())) + body;
}

bool FrameSplitter::feed(const QByteArray &bytes, QList<Frame> &out)
{
    if (m_broken)
        return false;
    m_buffer += bytes;
    qsizetype at = 0;
    while (m_buffer.size() - at >= 7) {
        const auto *p = reinterpret_cast<const unsigned char *>(m_buffer.constData() + at);
        const uint32_t length =
            (uint32_t(p[3]) << 24) | (uint32_t(p[4]) << 16) | (uint32_t(p[5]) << 8) | p[6];
        // Once the header is wrong there is no way to find the next frame, so the stream stays
        // broken. Frames already added to `out` in this call remain there.
        if (p[0] != 0x01 || p[1] != 0x51 || length == 0 || length > m_cap) {
            m_broken = true;
            m_buffer.clear();
            return false;
        }
        if (m_buffer.size() - at - 7 < qsizetype(length))
            break;
        out.append(Frame{p[2], m_buffer.mid(at + 7, length)});
        at += 7 + length;
    }
    m_buffer.remove(0, at);
    return true;
}

} // namespace school

/*
 * Packs text into length-prefixed frames and cuts a received stream back into their bodies. The
 * reader first completes a frame left over from earlier reads, then walks the new bytes frame by
 * frame and stores an unfinished rest for the next call. Bodies are views without a copy, so the
 * reader holds on to the memory behind them.
 */
#include "Corvalo/QVAppManager/QVSocketLink/QVFrameCodec.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include <QtEndian>

#include <limits>
#include <utility>

namespace QVFrame {

std::optional<QByteArray> buildTLVWithMessage(const QString &message, int type)
{
    if (WJ::wj_isEmpty(message))
        return std::nullopt;
    // The length counts UTF-8 bytes, not characters: a single é is sent with length 2.
    const QByteArray body = message.toUtf8();
    if (quint64(body.size()) > quint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    QByteArray frame;
    frame.reserve(kHeaderSize + body.size());
    frame.append(kMagic0);
    frame.append(kMagic1);
    frame.append(char(quint8(type & 0xff)));
    char length[4];
    qToBigEndian(quint32(body.size()), length);
    frame.append(length, 4);
    frame.append(body);
    return frame;
}

} // namespace QVFrame

QVFrameReader::QVFrameReader(quint32 maxBodyLength) : m_maxBodyLength(maxBodyLength) {}

std::optional<quint32> QVFrameReader::bodyLength(const char *header) const
{
    const quint32 length = qFromBigEndian<quint32>(header + 3);
    // The cap also bounds how far m_bigData can grow while the end of a frame is awaited.
    if (header[0] != QVFrame::kMagic0 || header[1] != QVFrame::kMagic1 || length == 0 ||
        length > m_maxBodyLength)
        return std::nullopt;
    return length;
}

QVFrameReader::Result QVFrameReader::readData(const QByteArray &data)
{
    Result result;
    m_joined.clear();
    // A frame split between reads is put together from just the bytes it lacks; the frames after
    // it are cut straight out of the received bytes.
    qsizetype offset = 0;
    if (!m_bigData.isEmpty()) {
        const auto take = [&](qsizetype wanted) {
            const qsizetype count = qMin(wanted, data.size() - offset);
            m_bigData.append(data.constData() + offset, count);
            offset += count;
        };
        // With 3 bytes kept, this takes 4 to fill the header; with 7 or more kept it takes none.
        take(QVFrame::kHeaderSize - qMin(m_bigData.size(), QVFrame::kHeaderSize));
        if (m_bigData.size() < QVFrame::kHeaderSize)
            return result;
        const std::optional<quint32> length = bodyLength(m_bigData.constData());
        if (!length) {
            result.badHeader = true;
            m_bigData.clear();
            return result;
        }
        // For a body of 20 bytes with 10 bytes kept, 7 + 20 - 10 = 17 more are wanted; bytes past
        // them are left for the loop below.
        take(QVFrame::kHeaderSize + qsizetype(*length) - m_bigData.size());
        if (m_bigData.size() < QVFrame::kHeaderSize + qsizetype(*length))
            return result;
        // Moved before the body is cut, so that the view points into m_joined and m_bigData is
        // free for the next unfinished frame.
        m_joined = std::exchange(m_bigData, QByteArray());
        result.bodies.append(QByteArray::fromRawData(m_joined.constData() + QVFrame::kHeaderSize, *length));
    }
    // A shared copy of the received bytes: the bodies cut below point into it and must survive the
    // caller letting go of its array.
    m_handedOut = data;
    const char *stream = m_handedOut.constData();
    const qsizetype size = m_handedOut.size();
    while (size - offset >= QVFrame::kHeaderSize) {
        const char *header = stream + offset;
        const std::optional<quint32> length = bodyLength(header);
        if (!length) {
            result.badHeader = true;
            return result;
        }
        if (size - offset - QVFrame::kHeaderSize < qsizetype(*length))
            break;
        result.bodies.append(QByteArray::fromRawData(header + QVFrame::kHeaderSize, *length));
        offset += QVFrame::kHeaderSize + *length;
    }
    if (offset < size)
        m_bigData = QByteArray(stream + offset, size - offset);
    return result;
}

void QVFrameReader::clear()
{
    m_bigData.clear();
    m_joined.clear();
    m_handedOut.clear();
}

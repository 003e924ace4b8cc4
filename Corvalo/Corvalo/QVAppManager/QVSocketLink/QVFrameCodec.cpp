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

QVFrameReader::Result QVFrameReader::readData(const QByteArray &data)
{
    Result result;
    // Frames that arrive whole are cut straight out of the received bytes; only a frame split
    // between reads is put together.
    if (m_bigData.isEmpty()) {
        m_handedOut = data;
    } else {
        m_bigData.append(data);
        m_handedOut = std::exchange(m_bigData, QByteArray());
    }
    const char *stream = m_handedOut.constData();
    const qsizetype size = m_handedOut.size();
    qsizetype offset = 0;
    while (size - offset >= QVFrame::kHeaderSize) {
        const char *header = stream + offset;
        const quint32 length = qFromBigEndian<quint32>(header + 3);
        if (header[0] != QVFrame::kMagic0 || header[1] != QVFrame::kMagic1 || length == 0 ||
            length > m_maxBodyLength) {
            result.badHeader = true;
            return result;
        }
        if (size - offset - QVFrame::kHeaderSize < qsizetype(length))
            break;
        result.bodies.append(QByteArray::fromRawData(header + QVFrame::kHeaderSize, length));
        offset += QVFrame::kHeaderSize + length;
    }
    if (offset < size)
        m_bigData = QByteArray(stream + offset, size - offset);
    return result;
}

void QVFrameReader::clear()
{
    m_bigData.clear();
    m_handedOut.clear();
}

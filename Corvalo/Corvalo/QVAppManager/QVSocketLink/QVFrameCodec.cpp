#include "Corvalo/QVAppManager/QVSocketLink/QVFrameCodec.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include <QtEndian>

#include <limits>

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
    m_bigData.append(data);
    m_handedOut = m_bigData;
    qsizetype offset = 0;
    while (m_bigData.size() - offset >= QVFrame::kHeaderSize) {
        const char *header = m_bigData.constData() + offset;
        const quint32 length = qFromBigEndian<quint32>(header + 3);
        if (header[0] != QVFrame::kMagic0 || header[1] != QVFrame::kMagic1 || length == 0 ||
            length > m_maxBodyLength) {
            result.badHeader = true;
            m_bigData.clear();
            return result;
        }
        if (m_bigData.size() - offset - QVFrame::kHeaderSize < qsizetype(length))
            break;
        result.bodies.append(
            QByteArray::fromRawData(m_handedOut.constData() + offset + QVFrame::kHeaderSize, length));
        offset += QVFrame::kHeaderSize + length;
    }
    m_bigData.remove(0, offset);
    return result;
}

void QVFrameReader::clear()
{
    m_bigData.clear();
    m_handedOut.clear();
}

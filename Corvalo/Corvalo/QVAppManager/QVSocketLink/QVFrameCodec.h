// Frames of the two classroom socket links: 0x01 0x51, a type byte, the body length as an
// unsigned 32-bit big-endian number, then the UTF-8 body.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace QVFrame {

inline constexpr char kMagic0 = 0x01;
inline constexpr char kMagic1 = 0x51;
inline constexpr qsizetype kHeaderSize = 7;
// Largest body a reader accepts unless told otherwise; a header declaring more closes the link.
inline constexpr quint32 kDefaultMaxBodyLength = 16u * 1024u * 1024u;

// Any thread. Nothing when the text is empty or only white space and line breaks.
std::optional<QByteArray> buildTLVWithMessage(const QString &message, int type);

} // namespace QVFrame

// Cuts a received byte stream into frame bodies, keeping the bytes of an unfinished frame.
// Link thread: each link owns one reader and uses it only on its own socket queue.
class QVFrameReader
{
public:
    struct Result
    {
        QList<QByteArray> bodies;
        // The stream held a header with wrong magic bytes, a zero length or a length over the
        // cap; everything from it on was dropped and the connection must be closed.
        bool badHeader = false;
    };

    explicit QVFrameReader(quint32 maxBodyLength = QVFrame::kDefaultMaxBodyLength);

    // Every complete frame is handed on as soon as its last byte has arrived. The bodies point
    // into the reader's buffer: they stay valid until the next readData() or clear().
    Result readData(const QByteArray &data);
    // Called on every connect and disconnect, so that a new connection starts a clean stream.
    void clear();

    qsizetype pendingSize() const { return m_bigData.size(); }

private:
    // The body length the header declares; nothing when the header is not one the reader accepts.
    std::optional<quint32> bodyLength(const char *header) const;

    QByteArray m_bigData;   // the start of a frame whose end has not arrived
    QByteArray m_joined;    // the last frame put together from two or more reads
    QByteArray m_handedOut; // the last received bytes; with m_joined keeps the last bodies alive
    quint32 m_maxBodyLength;
};

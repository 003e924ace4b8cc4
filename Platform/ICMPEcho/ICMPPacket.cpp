/*
 * Packs and unpacks echo messages as plain byte arrays; no socket is touched here. An IPv4 request
 * is summed while its checksum field is still zero and the result is then stored, so a received
 * packet summed whole must come to zero. IPv6 packets pass through without either step.
 */
#include "Platform/ICMPEcho/ICMPPacket.h"

namespace ICMPPacket {

namespace {

constexpr quint8 kEchoRequestV4 = 8;
constexpr quint8 kEchoReplyV4 = 0;
constexpr quint8 kEchoRequestV6 = 128;
constexpr quint8 kEchoReplyV6 = 129;
constexpr int kHeaderSize = 8;

quint16 readBigEndian(const QByteArray &data, int at)
{
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

void writeBigEndian(QByteArray &data, int at, quint16 value)
{
    data[at] = char(value >> 8);
    data[at + 1] = char(value & 0xff);
}

} // namespace

quint16 checksum(const QByteArray &data)
{
    quint32 sum = 0;
    const int even = int(data.size()) & ~1;
    for (int i = 0; i < even; i += 2)
        sum += readBigEndian(data, i);
    if (data.size() & 1)
        sum += quint32(quint8(data.back())) << 8;
    // Ones' complement addition puts each carry back in at the bottom: 0001 + f203 + f4f5 + f6f7
    // is 0x2ddf0, which folds to 0xddf2.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

QByteArray echoRequest(Family family, quint16 identifier, quint16 sequence)
{
    QByteArray packet(kHeaderSize + kDefaultPayloadSize, '\0');
    packet[0] = char(family == Family::IPv4 ? kEchoRequestV4 : kEchoRequestV6);
    writeBigEndian(packet, 4, identifier);
    writeBigEndian(packet, 6, sequence);
    for (int i = 0; i < kDefaultPayloadSize; ++i)
        packet[kHeaderSize + i] = char(i);
    if (family == Family::IPv4)
        writeBigEndian(packet, 2, checksum(packet));
    return packet;
}

std::optional<Reply> parseEchoReply(Family family, const QByteArray &datagram, bool withIPHeader)
{
    int offset = 0;
    if (withIPHeader) {
        if (datagram.isEmpty() || (quint8(datagram[0]) >> 4) != 4)
            return std::nullopt;
        // The low four bits count 32-bit words, so 0x45 gives 20 bytes, the shortest IPv4 header,
        // and 0x41 gives 4 and is refused.
        offset = (quint8(datagram[0]) & 0x0f) * 4;
        if (offset < 20)
            return std::nullopt;
    }
    // Must come before the indexing below, which reads up to offset + 7.
    if (datagram.size() < offset + kHeaderSize)
        return std::nullopt;
    const quint8 type = quint8(datagram[offset]);
    if (type != (family == Family::IPv4 ? kEchoReplyV4 : kEchoReplyV6) || datagram[offset + 1] != 0)
        return std::nullopt;
    if (family == Family::IPv4 && checksum(datagram.mid(offset)) != 0)
        return std::nullopt;
    return Reply{readBigEndian(datagram, offset + 4), readBigEndian(datagram, offset + 6)};
}

} // namespace ICMPPacket

// ICMP echo packets (RFC 792 for IPv4, RFC 4443 for IPv6): building requests and reading replies.
#pragma once

#include <QByteArray>

#include <optional>

namespace ICMPPacket {

inline constexpr int kDefaultPayloadSize = 56;

enum class Family { IPv4, IPv6 };

// Any thread. An echo request with the default payload; the checksum is filled for IPv4 (the
// kernel fills it for IPv6 and for datagram sockets, which also set the identifier).
QByteArray echoRequest(Family family, quint16 identifier, quint16 sequence);

// The Internet checksum of RFC 1071.
quint16 checksum(const QByteArray &data);

struct Reply
{
    quint16 identifier = 0;
    quint16 sequence = 0;
};

// An echo reply in a received datagram, or nothing for any other packet (our own requests seen on
// loopback, other ICMP types, short or damaged packets). `withIPHeader` is true for IPv4 raw
// sockets, which deliver the IP header too.
std::optional<Reply> parseEchoReply(Family family, const QByteArray &datagram, bool withIPHeader);

} // namespace ICMPPacket

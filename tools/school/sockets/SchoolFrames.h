// The stand-in school's own reading and writing of link frames: 01 51, type, big-endian length, body.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace school {

struct Frame
{
    uint8_t type = 0;
    QByteArray body;
};

QByteArray encodeFrame(uint8_t type, const QByteArray &body);
// A header that announces `length` bytes, with no body behind it.
QByteArray frameHeader(uint8_t type, uint32_t length);

// Splits a stream into frames; a broken header or a length over the cap poisons the stream.
class FrameSplitter
{
public:
    explicit FrameSplitter(uint32_t cap = 4u * 1024u * 1024u) : m_cap(cap) {}
    // Appends bytes and returns the frames they complete; false once the stream is broken.
    bool feed(const QByteArray &bytes, QList<Frame> &out);

private:
    QByteArray m_buffer;
    uint32_t m_cap;
    bool m_broken = false;
};

} // namespace school

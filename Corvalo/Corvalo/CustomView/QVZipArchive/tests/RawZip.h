// Zip archives written byte by byte, so a test can state sizes and CRCs that the data does not
// have: what no honest zip writer makes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <zlib.h>

#include <optional>
#include <utility>

namespace rawzip {

// One entry to be packed by archive(). With the stated values left out, the headers tell the truth
// about data; a given value replaces the true one in both headers. For example, "abcd" with a
// stated size of 1200 makes an entry that ends 1196 bytes early.
struct Entry
{
    Entry(QByteArray n, QByteArray d, std::optional<quint32> size = std::nullopt,
          std::optional<quint32> crc = std::nullopt, bool deflate = true)
        : name(std::move(n)), data(std::move(d)), statedSize(size), statedCrc(crc), deflated(deflate)
    {}

    QByteArray name;
    QByteArray data;                   // what the entry really holds, before compression
    std::optional<quint32> statedSize; // the uncompressed size both headers state
    std::optional<quint32> statedCrc;  // the CRC-32 both headers state
    bool deflated = true;
};

// The negative window bits give a raw deflate stream without the zlib header and trailer, which is
// the form zip entries hold. The output buffer has the size deflateBound() gives, so a single call
// with Z_FINISH completes the stream.
inline QByteArray deflated(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Zip fields are little-endian on any host: 0x0021 is appended as the bytes 21 00.
inline void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A version-2.0 archive of the entries, UTF-8 names, no extra fields.
inline QByteArray archive(const QList<Entry> &entries)
{
    // Local headers and data go straight to out, while the central records gather in central until
    // the last entry is done.
    QByteArray out;
    QByteArray central;
    for (const Entry &entry : entries) {
        const QByteArray packed = entry.deflated ? deflated(entry.data) : entry.data;
        // Computed over the uncompressed data, as the zip format asks.
        const quint32 crc = entry.statedCrc.value_or(quint32(
            crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size()))));
        const quint32 size = entry.statedSize.value_or(quint32(entry.data.size()));
        const quint16 method = entry.deflated ? 8 : 0;
        // Taken before the local header is appended, because the central record must point at the
        // first byte of that header.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        for (quint16 value : {quint16(20), quint16(1u << 11), method, quint16(0), quint16(0x21)})
            put16(out, value);
        // The packed size is the real one even when crc and size are not, so a reader still finds
        // the data and the next header.
        for (quint32 value : {crc, quint32(packed.size()), size})
            put32(out, value);
        put16(out, quint16(entry.name.size()));
        put16(out, 0);
        out.append(entry.name);
        out.append(packed);

        // The central record repeats the values of the local header, so the two agree even when
        // they state something untrue.
        put32(central, 0x02014b50);
        for (quint16 value : {quint16(20), quint16(20), quint16(1u << 11), method, quint16(0), quint16(0x21)})
            put16(central, value);
        for (quint32 value : {crc, quint32(packed.size()), size})
            put32(central, value);
        for (quint16 value : {quint16(entry.name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
            put16(central, value);
        put32(central, 0);
        put32(central, offset);
        central.append(entry.name);
    }
    // Taken before central is appended, since the end record must give the place where the
    // directory begins.
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    for (quint16 value : {quint16(0), quint16(0), quint16(entries.size()), quint16(entries.size())})
        put16(out, value);
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

} // namespace rawzip

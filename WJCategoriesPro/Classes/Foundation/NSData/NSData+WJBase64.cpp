/*
 * Decodes and encodes Base64. Decoding looks characters up in a table built at compile time,
 * gathers 6-bit values in an accumulator and writes three bytes for every four of them, then
 * settles the one to three left over. Encoding lets Qt produce one line and only cuts it; the
 * unwrapped form is the wrapped one with width 0.
 */
#include "Foundation/NSData/NSData+WJBase64.h"

#include <array>

namespace WJ {
namespace {

constexpr quint8 kSkip = 0xFF;
constexpr quint8 kPad = 0xFE;

constexpr std::array<quint8, 128> makeDecodeTable()
{
    std::array<quint8, 128> table{};
    table.fill(kSkip);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (quint8 i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    table['='] = kPad;
    return table;
}

constexpr auto kDecode = makeDecodeTable();

} // namespace

std::optional<QByteArray> wj_dataWithBase64EncodedString(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Room for the full groups plus one more: 7 characters reserve 6 bytes and yield at most 5.
    // The writes below are unchecked, so this bound must hold.
    QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    char *p = out.data();
    quint32 acc = 0;
    int pending = 0;
    bool padded = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 128)
            continue;
        const quint8 v = kDecode[c];
        if (v == kSkip)
            continue;
        if (v == kPad) {
            padded = true;
            continue;
        }
        if (padded)
            return std::nullopt;
        acc = acc << 6 | v;
        if (++pending == 4) {
            *p++ = char(acc >> 16);
            *p++ = char(acc >> 8);
            *p++ = char(acc);
            acc = 0;
            pending = 0;
        }
    }
    // Leftover bits that fill no byte are dropped: "TWE=" leaves three values, 18 bits, so shifts
    // of 10 and 2 give "M" and "a". A single value holds 6 bits, too few for a byte.
    switch (pending) {
    case 1:
        return std::nullopt;
    case 2:
        *p++ = char(acc >> 4);
        break;
    case 3:
        *p++ = char(acc >> 10);
        *p++ = char(acc >> 2);
        break;
    default:
        break;
    }
    out.truncate(p - out.constData());
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<QString> wj_base64EncodedStringWithWrapWidth(const QByteArray &data, unsigned wrapWidth)
{
    if (data.isEmpty())
        return std::nullopt;
    const QByteArray line = data.toBase64();
    // Groups of four stay whole on a line: width 10 gives 8, so 12 bytes, 16 characters, become
    // two lines.
    const qsizetype piece = qsizetype(wrapWidth / 4 * 4);
    if (piece == 0 || piece >= line.size())
        return QString::fromLatin1(line);
    QString wrapped;
    wrapped.reserve(line.size() + line.size() / piece * 2);
    for (qsizetype at = 0; at < line.size(); at += piece) {
        if (at > 0)
            wrapped += QLatin1StringView("\r\n");
        wrapped += QLatin1StringView(line.constData() + at, qMin(piece, line.size() - at));
    }
    return wrapped;
}

std::optional<QString> wj_base64EncodedString(const QByteArray &data)
{
    return wj_base64EncodedStringWithWrapWidth(data, 0);
}

} // namespace WJ

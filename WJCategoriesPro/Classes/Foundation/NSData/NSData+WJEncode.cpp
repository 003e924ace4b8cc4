/*
 * Turns bytes into UTF-8 text, hexadecimal or JSON and reads hexadecimal back. Hexadecimal input
 * is first rid of blanks, then taken two characters at a time through a lenient number reader that
 * has no error result, so bad digits change the bytes instead of failing the call. Both JSON
 * functions share one parse, which does the logging, so a failure is reported once whichever is
 * called.
 */
#include "Foundation/NSData/NSData+WJAPNSToken.h"
#include "Foundation/NSData/NSData+WJEncode.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace WJ {
namespace {

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isCSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads a pair of characters the way strtol(pair, 16) does: white space, a sign, then digits.
char bytePairValue(QStringView pair)
{
    qsizetype i = 0;
    while (i < pair.size() && isCSpace(pair[i].unicode()))
        ++i;
    bool negative = false;
    if (i < pair.size() && (pair[i] == u'-' || pair[i] == u'+')) {
        negative = pair[i] == u'-';
        ++i;
    }
    int value = 0;
    for (; i < pair.size(); ++i) {
        const int digit = hexDigitValue(pair[i].unicode());
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    // A pair with no readable digit gives 0, and "-1" gives -1, stored as byte 0xFF.
    return char(negative ? -value : value);
}

} // namespace

std::optional<QString> wj_UTF8String(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    // The conversion runs when the result becomes a QString, so the error flag can be read only
    // after that. Stateless makes a sequence cut off at the end count as an error.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString wj_hexString(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex().toUpper());
}

std::optional<QByteArray> wj_dataWithHexString(QStringView text)
{
    QString digits = text.toString();
    digits.remove(u' ');
    if (digits.isEmpty())
        return std::nullopt;
    QByteArray out;
    out.reserve(digits.size() / 2);
    // "abc" gives the one byte 0xAB, and a lone "a" gives an empty array, not nullopt.
    for (qsizetype at = 0; at + 1 < digits.size(); at += 2)
        out.append(bytePairValue(QStringView(digits).mid(at, 2)));
    return out;
}

QJsonDocument wj_jsonDocumentDecoded(const QByteArray &data)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError && (document.isArray() || document.isObject()))
        return document;
    // Without a parse error errorString() would report that nothing went wrong, so this case gets
    // its own text.
    const QString reason = error.error == QJsonParseError::NoError ? u"no object or array at the top level"_s
                                                                   : error.errorString();
    qWarning().noquote() << u"jsonValueDecoded error:"_s + reason;
    return {};
}

std::optional<QJsonValue> wj_jsonValueDecoded(const QByteArray &data)
{
    const QJsonDocument document = wj_jsonDocumentDecoded(data);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return std::nullopt;
}

QString wj_APNSToken(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

} // namespace WJ

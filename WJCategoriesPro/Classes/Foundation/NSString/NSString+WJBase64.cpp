/*
 * Thin wrappers that carry text to and from Base64 by way of its UTF-8 bytes, leaving the coding
 * itself to the functions for data.
 */
#include "Foundation/NSString/NSString+WJBase64.h"

#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSData/NSData+WJEncode.h"
#include "Foundation/NSString/WJUtf8.h"

namespace WJ {

std::optional<QString> wj_stringWithBase64EncodedString(QStringView base64)
{
    const auto bytes = wj_dataWithBase64EncodedString(base64);
    if (!bytes)
        return std::nullopt;
    return wj_UTF8String(*bytes);
}

std::optional<QString> wj_base64EncodedStringWithWrapWidth(const QString &text, unsigned wrapWidth)
{
    // Converting the text to bytes first selects the overload for data; passing the text on would
    // call this function again.
    return wj_base64EncodedStringWithWrapWidth(Internal::utf8Lossy(text), wrapWidth);
}

std::optional<QString> wj_base64EncodedString(const QString &text)
{
    return wj_base64EncodedStringWithWrapWidth(Internal::utf8Lossy(text), 0);
}

std::optional<QString> wj_base64DecodedString(const QString &base64)
{
    return wj_stringWithBase64EncodedString(base64);
}

std::optional<QByteArray> wj_base64DecodedData(const QString &base64)
{
    return wj_dataWithBase64EncodedString(base64);
}

} // namespace WJ

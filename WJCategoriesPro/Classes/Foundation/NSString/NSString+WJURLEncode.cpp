/*
 * Escapes and decodes text through the percent-escape helpers and falls back to the input when
 * they report failure. Re-escaping a whole URL text tries its cases in order: already escaped,
 * split at "#", a single query, and otherwise a path.
 */
#include "Foundation/NSString/NSString+WJURLEncode.h"

#include "Foundation/NSDictionary/NSDictionary+WJURL.h"
#include "Foundation/NSString/WJPercentEscape.h"

#include <QStringList>

namespace WJ {

using Internal::EscapeSet;

QString wj_encode(const QString &text)
{
    return Internal::percentEscaped(text, EscapeSet::Strict).value_or(text);
}

QString wj_decode(const QString &text)
{
    return Internal::percentDecoded(text).value_or(text);
}

QString wj_urlDecode(const QString &text)
{
    return wj_decode(text);
}

QString wj_urlEncode(const QString &text)
{
    // Any valid escape means the text is escaped already.
    if (text.contains(u'%') && Internal::percentDecoded(text))
        return text;
    if (text.contains(u'#')) {
        QStringList parts = text.split(u'#');
        // The parts hold no "#", so the recursion goes one level deep. Each part is judged alone:
        // in "a%20b#c%" the first stays as it is and the second becomes "c%25".
        for (QString &part : parts)
            part = wj_urlEncode(part);
        return parts.join(u'#');
    }
    const qsizetype question = text.indexOf(u'?');
    // Only a text with exactly one "?" is treated as address and query; with two or more it goes
    // to the path rule below.
    if (question >= 0 && text.indexOf(u'?', question + 1) < 0) {
        const QString address = text.left(question);
        const QVariantMap query = WJDictionaryFromParametersString(QStringView(text).mid(question + 1));
        // A query without a single key=value pair is dropped, but the address is still escaped.
        const auto rebuilt =
            query.isEmpty() ? WJURLEncode(address) : WJURLByAppendingQueryParameters(address, query);
        return rebuilt && !rebuilt->isEmpty() ? *rebuilt : text;
    }
    return Internal::escapedPathText(text).value_or(text);
}

} // namespace WJ

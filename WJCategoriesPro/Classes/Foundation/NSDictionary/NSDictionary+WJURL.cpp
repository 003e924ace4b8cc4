/*
 * Converts between query texts and dictionaries, and attaches parameters to a URL text. Building
 * runs from WJURLByAppendingQueryParameters through WJStringFromQueryParameters, which turns
 * values into text and escapes the pairs; WJDictionaryFromParametersString goes the other way, and
 * its values come back as texts whatever type they had.
 */
#include "Foundation/NSDictionary/NSDictionary+WJURL.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"
#include "Foundation/NSString/WJPercentEscape.h"
#include "Foundation/NSString/WJUtf8.h"

#include <QLocale>
#include <QStringList>

namespace WJ {
namespace {

QString queryValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // QVariant's own text for a boolean would be "true" or "false".
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

} // namespace

QString WJPercentEscapedStringFromString(QStringView text)
{
    using Internal::EscapeSet;
    if (auto escaped = Internal::percentEscaped(text, EscapeSet::QueryComponent))
        return *escaped;
    // When the text cannot be escaped as it stands, it is passed through lossy UTF-8 first and
    // tried again.
    return Internal::percentEscaped(QString::fromUtf8(Internal::utf8Lossy(text)), EscapeSet::QueryComponent)
        .value_or(QString());
}

QVariantMap WJDictionaryFromParametersString(QStringView text)
{
    const QList<QStringView> parts = text.split(u'?');
    // Without a "?" the whole text is taken as the query; "p?a=1&b=2" leaves "a=1&b=2".
    const QStringView query = parts.size() > 1 ? parts.last() : text;
    QVariantMap parameters;
    for (const QStringView piece : query.split(u'&')) {
        // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            continue;
        parameters.insert(piece.left(equals).toString(), wj_urlDecode(piece.mid(equals + 1).toString()));
    }
    return parameters;
}

std::optional<QString> WJStringFromQueryParameters(const QVariantMap &parameters, bool escape)
{
    if (parameters.isEmpty())
        return std::nullopt;
    QStringList pairs;
    pairs.reserve(parameters.size());
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (it->typeId() == QMetaType::QString && it->toString().isEmpty()) {
            pairs.append(it.key());
            continue;
        }
        // With escaping, a = 1 and b = "x y" become "a=1&b=x%20y".
        const QString value = queryValueText(*it);
        pairs.append(escape ? WJPercentEscapedStringFromString(it.key()) + u'=' +
                                  WJPercentEscapedStringFromString(value)
                            : it.key() + u'=' + value);
    }
    return pairs.join(u'&');
}

std::optional<QString> WJURLEncode(QStringView url)
{
    if (!wj_isSafe(url))
        return std::nullopt;
    return Internal::escapedPathText(url);
}

std::optional<QString> WJURLByAppendingQueryParameters(const QString &url, const QVariantMap &parameters)
{
    if (wj_isEmpty(url))
        return std::nullopt;
    // This return comes before escaping, so the URL text is re-escaped only when there are
    // parameters to add.
    if (parameters.isEmpty())
        return url;
    const auto escapedUrl = WJURLEncode(url);
    if (!escapedUrl)
        return std::nullopt;
    const QString query = WJStringFromQueryParameters(parameters, true).value_or(QString());
    // An empty key with an empty text value makes an empty query; no bare "?" is added then.
    if (query.isEmpty())
        return escapedUrl;
    return *escapedUrl + u'?' + query;
}

} // namespace WJ

// Query texts and dictionaries, and URL texts with parameters.
#pragma once

#include <optional>
#include <QString>
#include <QStringView>
#include <QVariantMap>

namespace WJ {

// Any thread.

/// The text escaped for a query key or value: everything but ASCII letters, digits, "-._~/?" as
/// "%XX" per UTF-8 byte (an unpaired surrogate is escaped as U+FFFD).
QString WJPercentEscapedStringFromString(QStringView text);

/// The key=value pairs of a query (of the part after the last "?" when there is one). Values are
/// percent-decoded, keys are kept as they stand; a later key replaces an earlier one; a piece
/// without "=" is skipped. Values are QStrings.
QVariantMap WJDictionaryFromParametersString(QStringView text);

/// "k1=v1&k2=v2" in key order, without a leading "?"; numbers are written in decimal, an empty text
/// value gives the key alone. With `escape` keys and values pass through
/// WJPercentEscapedStringFromString. nullopt for an empty dictionary.
std::optional<QString> WJStringFromQueryParameters(const QVariantMap &parameters, bool escape);

/// A URL text re-escaped for loading (see wj_urlEncode, without the query handling); nullopt for an
/// empty text or one that cannot be escaped.
std::optional<QString> WJURLEncode(QStringView url);

/// The re-escaped URL text, "?" and the escaped query of the parameters; the URL text as it stands
/// when there are no parameters; nullopt for an empty URL text.
std::optional<QString> WJURLByAppendingQueryParameters(const QString &url, const QVariantMap &parameters);

} // namespace WJ

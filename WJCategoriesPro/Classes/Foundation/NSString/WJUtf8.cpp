/*
 * Encodes text as UTF-8 after replacing lone surrogates with U+FFFD, copying the text only when
 * the first lone one turns up.
 */
#include "Foundation/NSString/WJUtf8.h"

#include <QString>

namespace WJ::Internal {

QByteArray utf8Lossy(QStringView text)
{
    QString repaired;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool paired = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (paired) {
            ++i;
            continue;
        }
        if (!c.isSurrogate())
            continue;
        // A null copy doubles as the flag that nothing needed repair.
        if (repaired.isNull())
            repaired = text.toString();
        repaired[i] = QChar(QChar::ReplacementCharacter);
    }
    return repaired.isNull() ? text.toUtf8() : repaired.toUtf8();
}

} // namespace WJ::Internal

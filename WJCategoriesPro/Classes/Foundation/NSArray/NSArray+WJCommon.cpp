#include "Foundation/NSArray/NSArray+WJCommon.h"

#include "Foundation/NSJSONSerialization/WJJSONWriter.h"

#include <QRandomGenerator>

namespace WJ {

std::optional<qsizetype> randomIndex(qsizetype count)
{
    if (count <= 0)
        return std::nullopt;
    return qsizetype(QRandomGenerator::global()->bounded(quint64(count)));
}

std::optional<QString> wj_jsonStringEncoded(const QVariantList &list)
{
    return jsonText(list, JsonStyle::Compact);
}

std::optional<QString> wj_jsonPrettyStringEncoded(const QVariantList &list)
{
    return jsonText(list, JsonStyle::Pretty);
}

} // namespace WJ

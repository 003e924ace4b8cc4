/*
 * Hands lists to the property-list and JSON writers and takes lists from the property-list reader,
 * passing a failure on as nullopt. The random index serves the header's element pickers.
 */
#include "Foundation/NSArray/NSArray+WJCommon.h"

#include "Foundation/NSJSONSerialization/WJJSONWriter.h"
#include "Foundation/NSPropertyListSerialization/WJPropertyList.h"

#include <QRandomGenerator>

namespace WJ {

std::optional<qsizetype> randomIndex(qsizetype count)
{
    if (count <= 0)
        return std::nullopt;
    // bounded() excludes its upper end, so a count of 1 can only give 0 and the result stays a
    // valid index.
    return qsizetype(QRandomGenerator::global()->bounded(quint64(count)));
}

std::optional<QVariantList> wj_arrayWithPlistData(const QByteArray &data)
{
    const auto value = propertyListFromData(data);
    // A readable property list whose top level is a dictionary or a scalar is refused, not wrapped
    // in a list.
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

std::optional<QVariantList> wj_arrayWithPlistString(const QString &text)
{
    // Only a null string stops here; an empty one still goes to the parser.
    return text.isNull() ? std::nullopt : wj_arrayWithPlistData(text.toUtf8());
}

std::optional<QByteArray> wj_plistData(const QVariantList &list)
{
    return propertyListData(list, PropertyListFormat::Binary);
}

std::optional<QString> wj_plistString(const QVariantList &list)
{
    const auto xml = propertyListData(list, PropertyListFormat::Xml);
    return xml ? std::optional<QString>(QString::fromUtf8(*xml)) : std::nullopt;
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

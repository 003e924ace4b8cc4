/*
 * Checks the JSON writer by comparing its exact text for ordered maps, sorted maps, lists and Qt's
 * own JSON objects. Compact text keeps the order of the container it is given, whereas pretty text
 * sorts the keys. A value that JSON cannot express makes the whole result empty, not just its own
 * entry.
 */
#include "Foundation/NSArray/NSArray+WJCommon.h"
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSJSONSerialization/WJJSONWriter.h"
#include "Foundation/NSNull/NSNull+WJCommon.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

TEST(JSONWriter, CompactTextKeepsTheDictionaryOrderAndEscapesSlashes)
{
    const WJ::OrderedMap body{{u"zeta"_s, 1},
                              {u"url"_s, u"http://a/b"_s},
                              {u"alpha"_s, QVariantList{true, false, WJ::nullValue(), 2.5}},
                              {u"名字"_s, u"张三 \"q\" \\ \n\t\x01"_s},
                              {u"nested"_s, QVariant::fromValue(WJ::OrderedMap{{u"b"_s, 1}, {u"a"_s, 2}})}};
    EXPECT_EQ(
        WJ::wj_jsonString(body),
        uR"({"zeta":1,"url":"http:\/\/a\/b","alpha":[true,false,null,2.5],"名字":"张三 \"q\" \\ \n\t\u0001","nested":{"b":1,"a":2}})"_s);

    // A QVariantMap's own order is sorted; the text parses back to the same values.
    const QVariantMap map{{u"b"_s, u"a/b"_s}, {u"a"_s, qint64(-9007199254740993)}, {u"c"_s, QVariantMap()}};
    // The integer is -(2^53 + 1), which a double cannot hold, so a writer that went through double
    // would change its last digit.
    const auto text = WJ::wj_jsonString(map);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, uR"({"a":-9007199254740993,"b":"a\/b","c":{}})"_s);
    const QJsonObject parsed = QJsonDocument::fromJson(text->toUtf8()).object();
    EXPECT_EQ(parsed.value(u"b"_s).toString(), u"a/b"_s);
    EXPECT_EQ(WJ::wj_jsonString(parsed), uR"({"a":-9007199254740993,"b":"a\/b","c":{}})"_s);
}

TEST(JSONWriter, InvalidValuesGiveNothing)
{
    // An invalid QVariant is refused here, while nullValue() above is written as null: the two are
    // not interchangeable.
    const QVariant invalid[] = {QVariant(), QVariant(QByteArray("x")),
                                QVariant(std::numeric_limits<double>::quiet_NaN()),
                                QVariant(std::numeric_limits<double>::infinity())};
    for (const QVariant &value : invalid)
        EXPECT_EQ(WJ::wj_jsonString(QVariantMap{{u"k"_s, value}}), std::nullopt) << value.typeName();
    EXPECT_EQ(WJ::jsonText(u"top"_s, WJ::JsonStyle::Compact), std::nullopt)
        << "top level must be a container";
    EXPECT_EQ(WJ::jsonText(1, WJ::JsonStyle::Compact), std::nullopt);
}

TEST(JSONWriter, ListsAndPrettyText)
{
    // A QStringList nested in the list is written as an ordinary array.
    EXPECT_EQ(WJ::wj_jsonStringEncoded(QVariantList{1, u"x/y"_s, QStringList{u"s"_s}}),
              uR"([1,"x\/y",["s"]])"_s);
    const WJ::OrderedMap map{{u"b"_s, QVariantList{1}}, {u"a"_s, u"p/q"_s}};
    // Pretty text differs in three ways: "a" comes before "b" despite the map's order, the slash
    // is not escaped, and the colon has a blank on both sides.
    EXPECT_EQ(WJ::wj_jsonPrettyString(map), u"{\n  \"a\" : \"p/q\",\n  \"b\" : [\n    1\n  ]\n}"_s);
}

} // namespace

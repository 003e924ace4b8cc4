/*
 * Pins down the readers behind the models' fromJson functions. text(), integer() and flag() turn a
 * JSON value into an optional, where an empty optional means that the value is unusable; read()
 * then leaves the field as it was. The tables pair a JSON text with the expected result and go
 * through parsed(), and the last test checks that fields keep their old values.
 */
#include "Corvalo/Models/QVModelJson.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Values as the service's JSON text would carry them, so the parser's own number handling is in
// the test too.
QJsonValue parsed(const char *valueText)
{
    // QJsonDocument takes an object or an array at the top, so a bare value such as 42 has to be
    // wrapped.
    const QByteArray doc = QByteArray("{\"v\":") + valueText + "}";
    return QJsonDocument::fromJson(doc).object().value("v"_L1);
}

// Empty text is a result, not a gap: "" gives an optional holding "", while null, objects and
// arrays give none.
TEST(QVModelJson, TextReader)
{
    const struct
    {
        const char *json;
        std::optional<QString> text;
    } cases[] = {
        {"\"abc\"", u"abc"_s},
        {"\"\"", u""_s},
        {"42", u"42"_s},
        {"-7", u"-7"_s},
        {"1234567890123", u"1234567890123"_s},       // 13-digit open id
        {"9007199254740993", u"9007199254740993"_s}, // beyond a double's exact integers
        {"1.5", u"1.5"_s},
        {"1e20", u"100000000000000000000"_s}, // no exponent
        {"true", u"1"_s},
        {"false", u"0"_s},
        {"null", std::nullopt},
        {"{}", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVModelJson::text(parsed(c.json)), c.text) << c.json;
    EXPECT_EQ(QVModelJson::text(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

// Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. 1e300 doesn't fit a qint64 and
// counts as unusable.
TEST(QVModelJson, IntegerReader)
{
    const struct
    {
        const char *json;
        std::optional<qint64> value;
    } cases[] = {
        {"3", 3},
        {"\"3\"", 3},
        {"\" 12 \"", 12},
        {"\"9007199254740993\"", 9007199254740993LL},
        {"9007199254740993", 9007199254740993LL},
        {"2.9", 2},
        {"\"2.9\"", 2},
        {"-2.9", -2},
        {"true", 1},
        {"false", 0},
        {"\"abc\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"1e300", std::nullopt},
        {"null", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVModelJson::integer(parsed(c.json)), c.value) << c.json;
}

// Case doesn't matter in the words, as "TRUE" shows, and a number other than 0, here 2, is true.
TEST(QVModelJson, FlagReader)
{
    const struct
    {
        const char *json;
        std::optional<bool> value;
    } cases[] = {
        {"true", true},
        {"false", false},
        {"1", true},
        {"0", false},
        {"\"1\"", true},
        {"\"0\"", false},
        {"\"TRUE\"", true},
        {"\"false\"", false},
        {"2", true},
        {"\"yes please\"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVModelJson::flag(parsed(c.json)), c.value) << c.json;
}

TEST(QVModelJson, MissingNullOrUnusableLeavesTheField)
{
    const QJsonObject json = QJsonDocument::fromJson(R"({"n":null,"o":{},"t":"x"})").object();
    QString text = u"kept"_s;
    qint64 number = 5;
    quint64 unsignedNumber = 6;
    bool on = true;
    // A missing key, a null and an object in place of a plain value: three ways of having nothing
    // to read.
    for (const char *key : {"missing", "n", "o"}) {
        QVModelJson::read(json, QLatin1StringView(key), text);
        QVModelJson::read(json, QLatin1StringView(key), number);
        QVModelJson::read(json, QLatin1StringView(key), on);
    }
    QVModelJson::read(json, "t"_L1, number); // text that is no number
    QVModelJson::read(json, "t"_L1, on);
    EXPECT_EQ(text, u"kept"_s);
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(on);

    const QJsonObject negative = QJsonDocument::fromJson(R"({"u":-1})").object();
    // -1 is a valid integer but no quint64, so the field keeps its 6.
    QVModelJson::read(negative, "u"_L1, unsignedNumber); // no wrap-around into a huge count
    EXPECT_EQ(unsignedNumber, 6u);
}

} // namespace

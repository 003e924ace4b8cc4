// Signing and form encoding. The digests were computed outside the code: printf '%s' TEXT | md5sum.
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "SchoolFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These tests pin the text that is signed, its MD5 digest and the form encoding of the same
// parameters. Signing reads its key from the current QVConfig, so the fixture installs the shipped
// config before a test and removes it afterwards. The form encoding test needs no key and runs
// without the fixture.
class Signing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVConfig::setCurrent(std::make_shared<const QVConfig>(*QVConfig::fromFile(kShippedConfig)));
    }
    void TearDown() override { QVConfig::setCurrent(nullptr); }
};

// Signed text sorts the names without regard to case (alpha, Beta, Zeta), joins them with "&" and
// puts the key last. An empty value leaves the bare name with no "=", and without parameters the
// text still begins with "&". Values go in unescaped, so "dGVzdA+/=" stays as it is.
TEST_F(Signing, SignedTextAndDigestTable)
{
    const QString appID = u"5f0c8e2a9b7d4c31a6e8f20d4b9c7a13"_s;
    struct Case
    {
        QList<QPair<QString, QVariant>> parameters; // in the order set
        QString text;
        QString md5;
    };
    const QList<Case> cases = {
        {{{u"st"_s, u"1700000000000"_s},
          {u"mobile"_s, u"13800000001"_s},
          {u"appId"_s, appID},
          {u"clientId"_s, u""_s}},
         u"appId=5f0c8e2a9b7d4c31a6e8f20d4b9c7a13&clientId&mobile=13800000001&st=1700000000000&key=sZ4qK9pLw2Xv7Nc3Rb8Tm1"_s,
         u"310101d5ccacd14bada78ed47e48f65b"_s},
        {{}, u"&key=sZ4qK9pLw2Xv7Nc3Rb8Tm1"_s, u"415cc854e3468c150801ffc1cf5c1298"_s},
        {{{u"Zeta"_s, u"3"_s}, {u"alpha"_s, u"1"_s}, {u"Beta"_s, u"2"_s}},
         u"alpha=1&Beta=2&Zeta=3&key=sZ4qK9pLw2Xv7Nc3Rb8Tm1"_s,
         u"510c4f999dfcdc40ed1e926c1b42c832"_s},
        {{{u"st"_s, u"1700000000000"_s}, {u"cpuUsage"_s, qint64(80)}, {u"anchorId"_s, u"20001"_s}},
         u"anchorId=20001&cpuUsage=80&st=1700000000000&key=sZ4qK9pLw2Xv7Nc3Rb8Tm1"_s,
         u"da2df6acbfeb25a5c2002a25d0b517a6"_s},
        {{{u"st"_s, u"1"_s}, {u"name"_s, u"李小明"_s}},
         u"name=李小明&st=1&key=sZ4qK9pLw2Xv7Nc3Rb8Tm1"_s,
         u"d66c7b26e39fbc09d17782f6e4940e15"_s},
        {{{u"appId"_s, appID}, {u"clientId"_s, u"dGVzdA+/="_s}, {u"st"_s, u"1"_s}},
         u"appId=5f0c8e2a9b7d4c31a6e8f20d4b9c7a13&clientId=dGVzdA+/=&st=1&key=sZ4qK9pLw2Xv7Nc3Rb8Tm1"_s,
         u"d9850e469276e4c4d4f431aaf1b22518"_s},
    };
    for (const Case &c : cases) {
        QVParameters parameters;
        for (const auto &[name, value] : c.parameters) {
            // The table holds QVariants, but set has separate forms for numbers and text. Choosing
            // by type sends qint64(80) through the number form, which has to be signed as "80".
            if (value.typeId() == QMetaType::LongLong)
                parameters.set(name, value.toLongLong());
            else
                parameters.set(name, value.toString());
        }
        EXPECT_EQ(QVNetwork::signedText(parameters), c.text);
        EXPECT_EQ(QVNetwork::signParameters(parameters), c.md5) << c.text.toStdString();
    }
}

TEST_F(Signing, MissingValuesStayOutAndSigningChangesNothing)
{
    QVParameters parameters;
    parameters.set(u"st"_s, u"1"_s);
    // A null QString means a missing value and is not stored, whereas an empty but non-null string
    // is kept, as the clientId row in the table above shows.
    parameters.set(u"openId"_s, QString());
    EXPECT_FALSE(parameters.contains(u"openId"_s));
    const QString before = QVNetwork::signParameters(parameters);
    // A second digest would differ if the first call had added a sign or key entry to the
    // parameters.
    EXPECT_EQ(QVNetwork::signParameters(parameters), before);
    EXPECT_EQ(parameters.entries().size(), 1);
}

// Unlike the signed text, the form keeps the order of setting and writes an empty value as
// "empty=". The space becomes %20, and a plus becomes %2B, since form decoders read a bare plus as
// a space. Other characters are escaped byte by byte in UTF-8, so 李 gives %E6%9D%8E.
TEST(FormEncoding, EscapesEverythingButUnreservedCharacters)
{
    QVParameters parameters;
    parameters.set(u"clientId"_s, u"a+b=c/d&e"_s);
    parameters.set(u"name"_s, u"李 x~"_s);
    parameters.set(u"n"_s, qint64(-5));
    parameters.set(u"empty"_s, u""_s);
    EXPECT_EQ(parameters.formEncoded(),
              QByteArray("clientId=a%2Bb%3Dc%2Fd%26e&name=%E6%9D%8E%20x~&n=-5&empty="));
}

} // namespace

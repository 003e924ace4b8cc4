/*
 * Checks which certificates the configured test CA vouches for, using two CAs created in a
 * temporary folder. Each step installs a configuration that names one CA file, or none, and then
 * asks about pairs of chain and host.
 */
#include "Corvalo/CustomView/QVWebView/QVWebPage.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "SchoolCA.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class WebPageTrustTest : public ::testing::Test
{
protected:
    // The current configuration is shared by the whole process, so it must not outlast the test.
    void TearDown() override { QVConfig::setCurrent(nullptr); }

    // Takes the shipped configuration and replaces only the CA path. A failed assertion leaves
    // just this helper, not the test that called it.
    static void trustOnly(const QString &caPath)
    {
        const auto shipped = QVConfig::fromFile(QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json"));
        ASSERT_TRUE(shipped);
        QVConfig::setCurrent(std::make_shared<const QVConfig>(shipped->withValue(u"testCAPath"_s, caPath)));
    }

    QTemporaryDir m_dir;
};

TEST_F(WebPageTrustTest, TheTestCAVouchesOnlyForTheHostsItSigned)
{
    QString error;
    const auto ours = school::SchoolCA::ensure(m_dir.filePath(u"ours/ca.pem"_s), &error);
    const auto stranger = school::SchoolCA::ensure(m_dir.filePath(u"stranger/ca.pem"_s), &error);
    ASSERT_TRUE(ours && stranger) << error.toStdString();
    const auto address = ours->issue(u"127.0.0.7"_s, &error);
    const auto name = ours->issue(u"cdn.school.test"_s, &error);
    // Issued for the same address as the first certificate, so the issuer is what sets the two
    // apart.
    const auto foreign = stranger->issue(u"127.0.0.7"_s, &error);
    ASSERT_TRUE(address && name && foreign) << error.toStdString();

    struct Case
    {
        const char *name;
        QList<QSslCertificate> chain;
        QString host;
        bool trusted;
    };
    // The refused rows cover a wrong host, a wrong issuer, a CA certificate used as the server's,
    // and a missing chain.
    const Case cases[] = {
        {"the address it signed", {address->certificate}, u"127.0.0.7"_s, true},
        {"another address", {address->certificate}, u"127.0.0.8"_s, false},
        {"the name it signed", {name->certificate}, u"cdn.school.test"_s, true},
        {"an address certificate for a name", {address->certificate}, u"cdn.school.test"_s, false},
        {"another CA's certificate", {foreign->certificate}, u"127.0.0.7"_s, false},
        {"the CA itself as the server", {ours->certificate()}, u"127.0.0.7"_s, false},
        {"no chain", {}, u"127.0.0.7"_s, false},
    };
    trustOnly(ours->certificatePath());
    // Twice: the second round answers from the store read in the first.
    for (int round = 0; round < 2; ++round) {
        for (const Case &test : cases)
            EXPECT_EQ(QVWebPage::isTrustedByTestCA(test.chain, test.host), test.trusted) << test.name;
    }

    // Another configured CA replaces the first; none trusts nothing.
    trustOnly(stranger->certificatePath());
    // For the same host the two verdicts are now reversed, which shows that the store follows the
    // configured path instead of staying with the first CA read.
    EXPECT_TRUE(QVWebPage::isTrustedByTestCA({foreign->certificate}, u"127.0.0.7"_s));
    EXPECT_FALSE(QVWebPage::isTrustedByTestCA({address->certificate}, u"127.0.0.7"_s));
    trustOnly(QString());
    EXPECT_FALSE(QVWebPage::isTrustedByTestCA({address->certificate}, u"127.0.0.7"_s));
}

} // namespace

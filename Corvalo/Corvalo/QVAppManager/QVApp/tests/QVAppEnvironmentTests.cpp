/*
 * Checks how QVApp turns an encrypted environment file into a server name and how ps() mixes the
 * machine's UUID into a key. The fixture writes a machine id and reads two key strings from the
 * configuration; a test then typically writes a file, builds a QVApp through appWith() and asks it
 * for server(). The file has to be in place before server() is first asked, because the answer is
 * kept from then on.
 */
#include "QVAppFixture.h"

#include "Foundation/NSString/NSString+WJEncrypt.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

using namespace Qt::StringLiterals;

namespace {

class QVAppEnvironmentTest : public QVAppTest
{
protected:
    QVAppEnvironmentTest()
    {
        // The id is 32 lower-case hex digits, while the key test expects the same digits in upper
        // case, taken group by group as in a UUID.
        writeMachineFile(u"etc/machine-id"_s, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
        const QJsonObject keys = QVConfig::current()->value(u"environmentKeys"_s).toObject();
        m_firstBase = keys.value(u"firstPassBase"_s).toString();
        m_second = keys.value(u"secondPass"_s).toString();
    }

    QVApp::Setup setupWith(const QString &cachesRoot) const
    {
        QVApp::Setup setup;
        setup.cachesRoot = cachesRoot.isEmpty() ? m_dir.filePath(u"Caches"_s) : cachesRoot;
        setup.settingsFile = m_dir.filePath(u"defaults.ini"_s);
        setup.machine = std::make_shared<MachineProfile>(machineRoot());
        setup.environmentFile = m_dir.filePath(u"Server_1"_s);
        return setup;
    }

    // A new QVApp in place of the one before: references to that one are gone.
    QVApp &appWith(const QString &cachesRoot = QString())
    {
        // The new QVApp is built before the old one is destroyed, so both exist for a moment.
        m_app = std::make_unique<QVApp>(setupWith(cachesRoot));
        return *m_app;
    }

    // The configuration tool's two passes, as the tool writes them for this machine. The key is
    // this machine's: a QVApp of its own gives it, so the one under test stays.
    void writeEnvironment(const QString &finalText)
    {
        QVApp keyMaker(setupWith(QString()));
        // The text is encrypted with the second key first, then prefixed with v1.0 and encrypted
        // with the machine key, so a reader has to undo the passes in reverse order.
        const QString inner = WJ::wj_encryptedWithAESUsingKey(finalText, m_second).value();
        const QString outer =
            WJ::wj_encryptedWithAESUsingKey(u"v1.0"_s + inner, keyMaker.ps(m_firstBase)).value();
        writeRaw(outer.toUtf8());
    }

    void writeRaw(const QByteArray &content)
    {
        QFile file(m_dir.filePath(u"Server_1"_s));
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QString m_firstBase, m_second;
};

TEST_F(QVAppEnvironmentTest, TheKeysAreConfigured)
{
    EXPECT_EQ(m_firstBase.size(), 60);
    EXPECT_EQ(m_second.size(), 60);
}

TEST_F(QVAppEnvironmentTest, KeyTakesTheUUIDGroupsAfterTheLastTwoNonZeroDigits)
{
    // UUID 3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4: from the end, 4 and then 8 give the offset 12.
    const QString base = u"0123456789"_s.repeated(6);
    const QString key = appWith().ps(base);
    // The first 16 base characters are followed by UUID groups four, three, five and two, then 4
    // more base characters, group one and the remaining 40: 60 + 32 = 92.
    EXPECT_EQ(key, u"0123456789012345AA1F404A6D2A48ADFDA4C4C567893D1219C7"
                   "0123456789012345678901234567890123456789"_s);
    EXPECT_EQ(key.size(), 92);
}

TEST_F(QVAppEnvironmentTest, KeyWithoutHardwareUUIDIsTheBase)
{
    QFile::remove(QDir(machineRoot()).filePath(u"etc/machine-id"_s));
    EXPECT_EQ(appWith().ps(u"abc"_s), u"abc"_s);
}

TEST_F(QVAppEnvironmentTest, FileChoosesTheEnvironment)
{
    // Test is found inside a longer text but only in this exact case, so env=Test;region=cn
    // selects it and test does not.
    const struct
    {
        QString finalText;
        QString server;
    } cases[] = {
        {u"Test"_s, u"Test"_s},     {u"env=Test;region=cn"_s, u"Test"_s},
        {u"Formal"_s, u"Formal"_s}, {u"test"_s, u"Formal"_s},
        {u" "_s, u"Formal"_s},
    };
    for (const auto &c : cases) {
        writeEnvironment(c.finalText);
        EXPECT_EQ(appWith().server(), c.server) << c.finalText.toStdString();
    }
}

TEST_F(QVAppEnvironmentTest, AnythingUnreadableIsFormal)
{
    EXPECT_EQ(appWith().server(), u"Formal"_s); // no configuration tool installed
    for (const QByteArray &content :
         {QByteArray(), QByteArray("  \n"), QByteArray("not base64 at all"),
          WJ::wj_encryptedWithAESUsingKey(u"v1.0Test"_s, u"another key"_s)->toUtf8()}) {
        writeRaw(content);
        EXPECT_EQ(appWith().server(), u"Formal"_s) << content.toStdString();
    }
}

TEST_F(QVAppEnvironmentTest, DecidedOncePerProcess)
{
    writeEnvironment(u"Test"_s);
    QVApp &app = appWith();
    EXPECT_EQ(app.server(), u"Test"_s);
    // A fresh QVApp would answer from this second file, but the existing one keeps its first
    // answer.
    writeEnvironment(u"Formal"_s);
    EXPECT_EQ(app.server(), u"Test"_s);
}

TEST_F(QVAppEnvironmentTest, SandboxedRunNeverReadsTheFile)
{
    writeEnvironment(u"Test"_s);
    // A caches root of this shape makes the run count as sandboxed. The file says Test, so the
    // answer Formal shows that it was ignored.
    const QString flatpakCaches = m_dir.filePath(u"home/.var/app/"_s + QVApp::appBundleID() + u"/cache"_s);
    QVApp &app = appWith(flatpakCaches);
    EXPECT_TRUE(app.isSandboxedAPP());
    EXPECT_EQ(app.server(), u"Formal"_s);
    EXPECT_FALSE(appWith().isSandboxedAPP());
}

} // namespace

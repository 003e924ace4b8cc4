/*
 * Checks which courseware addresses a local file answers and which are left to the network,
 * against real files in a temporary folder. Before each test the fixture writes the same small
 * tree and fills the inputs for a package c77; a test may change those inputs, then has an address
 * turned into a path relative to that folder or the word network. A secret file beside the two
 * served folders is the target for addresses that try to climb out. The last test needs no files
 * and checks the change of scheme in both directions.
 */
#include "Corvalo/CustomView/QVURLProtocol/QVURLProtocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class URLProtocol : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The package called other and secret.txt exist so that a wrong join would find a real
        // file. Without them the tests that expect the network would pass just because nothing was
        // there.
        for (const QString &file : {u"Caches/c77/web/js/app.js"_s, u"Caches/c77/web/a b.css"_s,
                                    u"Caches/other/web/x.js"_s, u"Resources/Courseware/Common/base.css"_s,
                                    u"Resources/Courseware/Font/Foo.TTF"_s, u"secret.txt"_s})
            put(file);
        m_inputs.hosts = {u"cdn1.corvalo.test"_s, u"cdn2.corvalo.test"_s};
        m_inputs.coursewareID = u"c77"_s;
        m_inputs.coursewareURL = u"https://cdn1.corvalo.test/pack/c77/web/index.html"_s;
        m_inputs.cachesPath = m_dir.filePath(u"Caches"_s);
        m_inputs.resourcesPath = m_dir.filePath(u"Resources"_s);
    }

    // Creates the parent folders first, because QFile does not. A failed assertion leaves only
    // this helper, so the failure is recorded but SetUp carries on.
    void put(const QString &relative)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(relative.toUtf8());
    }

    // The answering file relative to the temporary folder, or "network".
    QString decide(const QString &address) const
    {
        const std::optional<QString> path = QVURLProtocol::localPathForURL(QUrl(address), m_inputs);
        return path ? QDir(m_dir.path()).relativeFilePath(*path) : u"network"_s;
    }

    QTemporaryDir m_dir;
    QVURLProtocol::Inputs m_inputs;
};

TEST_F(URLProtocol, DecidesBetweenLocalFilesAndTheNetwork)
{
    struct Case
    {
        QString address;
        QString answer;
    };
    // Ports, queries and fragments play no part in the choice, while the case of a file name does.
    // The climbing addresses are built to hit something: Caches/c77/web followed by three steps up
    // is the temporary folder itself, where secret.txt lies, so only a check on the joined path
    // gives network. In the case with the id twice, the part after the second c77 names an
    // existing file, so the answer shows that the doubled id is refused.
    const QList<Case> cases = {
        {u"https://cdn1.corvalo.test/pack/c77/web/js/app.js"_s, u"Caches/c77/web/js/app.js"_s},
        {u"https://cdn2.corvalo.test:8443/pack/c77/web/js/app.js?v=3#top"_s, u"Caches/c77/web/js/app.js"_s},
        {u"https://cdn1.corvalo.test/pack/c77/web/a%20b.css"_s, u"Caches/c77/web/a b.css"_s},
        {u"https://cdn1.corvalo.test/pack/c77/web/js/missing.js"_s, u"network"_s},
        {u"https://cdn1.corvalo.test/pack/c77/Common/base.css"_s, u"Resources/Courseware/Common/base.css"_s},
        {u"https://cdn1.corvalo.test/pack/c77/fonts/Foo.TTF"_s, u"Resources/Courseware/Font/Foo.TTF"_s},
        {u"https://cdn1.corvalo.test/fonts/Foo.TTF"_s, u"Resources/Courseware/Font/Foo.TTF"_s},
        {u"https://cdn1.corvalo.test/fonts/foo.ttf"_s, u"network"_s},
        {u"https://CDN1.corvalo.test/pack/c77/web/js/app.js"_s,
         u"Caches/c77/web/js/app.js"_s}, // hosts are lower-cased by QUrl
        {u"https://elsewhere.test/pack/c77/web/js/app.js"_s, u"network"_s},
        {u"http://cdn1.corvalo.test/pack/c77/web/js/app.js"_s, u"Caches/c77/web/js/app.js"_s},
        {u"https://cdn1.corvalo.test/pack/c77/web/index.html"_s, u"network"_s},
        {u"https://cdn1.corvalo.test/pack/c77/web/index.html?deviceType=IOS&iOS=12.1"_s, u"network"_s},
        {u"https://cdn1.corvalo.test/c77/x/c77/web/js/app.js"_s, u"network"_s}, // the id twice
        {u"https://cdn1.corvalo.test/pack/c77/elsewhere/app.js"_s, u"network"_s},
        // Nothing leaves the folders it is joined to.
        {u"https://cdn1.corvalo.test/pack/c77/web/../../../secret.txt"_s, u"network"_s},
        {u"https://cdn1.corvalo.test/pack/c77/web/%2E%2E/%2E%2E/%2E%2E/secret.txt"_s, u"network"_s},
        {u"https://cdn1.corvalo.test/pack/c77/web/..%2F..%2F..%2Fsecret.txt"_s, u"network"_s},
        {u"https://cdn1.corvalo.test/pack/c77/Common/../../secret.txt"_s, u"network"_s},
        {u"https://cdn1.corvalo.test/pack/c77/Common/..%2F..%2F..%2Fsecret.txt"_s, u"network"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decide(c.address), c.answer) << c.address.toStdString();
}

// Fonts come from the shared resources and need no package. The script and base.css both exist on
// disk, so their network answers come from the empty id and start page alone.
TEST_F(URLProtocol, WithoutCoursewareOnlyFontsAreLocal)
{
    m_inputs.coursewareID.clear();
    m_inputs.coursewareURL.clear();
    EXPECT_EQ(decide(u"https://cdn1.corvalo.test/pack/c77/fonts/Foo.TTF"_s),
              u"Resources/Courseware/Font/Foo.TTF"_s);
    EXPECT_EQ(decide(u"https://cdn1.corvalo.test/pack/c77/web/js/app.js"_s), u"network"_s);
    EXPECT_EQ(decide(u"https://cdn1.corvalo.test/pack/c77/Common/base.css"_s), u"network"_s);
}

TEST_F(URLProtocol, AnIdThatIsNoPlainFolderNameAnswersNothingFromTheCaches)
{
    // Joined to the caches folder this id leads back to Caches/other, and the address contains it
    // literally, so web/x.js would be found if the id were used unchecked.
    m_inputs.coursewareID = u"../Caches/other"_s;
    EXPECT_EQ(decide(u"https://cdn1.corvalo.test/p/../Caches/other/web/x.js"_s), u"network"_s);
}

TEST_F(URLProtocol, LinksOutOfTheFoldersAreNotFollowed)
{
    // The link's own path lies inside the package, so comparing path text alone would accept it;
    // the target has to be resolved first.
    ASSERT_TRUE(QFile::link(m_dir.filePath(u"secret.txt"_s), m_dir.filePath(u"Caches/c77/web/leak.js"_s)));
    EXPECT_EQ(decide(u"https://cdn1.corvalo.test/pack/c77/web/leak.js"_s), u"network"_s);
}

TEST_F(URLProtocol, LocalAddressesMirrorHostPortAndPath)
{
    const QUrl remote(u"https://cdn1.corvalo.test:8443/pack/c77/web/a.js?v=1"_s);
    const QUrl local = QVURLProtocol::localURL(remote);
    EXPECT_EQ(local.toString(), u"qvcourseware://cdn1.corvalo.test:8443/pack/c77/web/a.js?v=1"_s);
    EXPECT_EQ(QVURLProtocol::remoteURL(local), remote);
    // An address without a port must come back without one, since QUrl treats an explicit 443 and
    // no port as different.
    const QUrl plain(u"https://cdn1.corvalo.test/a.js"_s);
    EXPECT_EQ(QVURLProtocol::remoteURL(QVURLProtocol::localURL(plain)), plain);
}

} // namespace

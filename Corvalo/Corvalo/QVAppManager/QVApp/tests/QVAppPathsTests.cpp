/*
 * Checks which folders QVApp uses and what it removes from them. getCachesSize() and
 * deleteCaches() belong together: the size covers what the clean-up would remove, and both pass
 * over the image cache, the plist and the courseware of the current run. Recording paths are built
 * from the signed-in user, the channel and the class id, and come out empty when there is no user
 * or an id is not a plain folder name.
 */
#include "QVAppFixture.h"

using namespace Qt::StringLiterals;

namespace {

class QVAppPathsTest : public QVAppTest
{
protected:
    QString caches() { return app().cachesPath(); }

    // Creates the parent folders too. The file is closed on return, so its full size is on disk
    // before anything measures it.
    void file(const QString &path, int bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }

    QStringList entries()
    {
        // System makes dangling links show up as well, so one left behind by the clean-up would be
        // noticed.
        return QDir(caches()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    void signIn(const QString &openId)
    {
        auto user = std::make_shared<QVUserInfoModel>();
        user->openId = openId;
        app().setUserInfo(user);
    }
};

TEST_F(QVAppPathsTest, CachesFolderIsNamedByTheBundleIdentifier)
{
    EXPECT_EQ(caches(), m_dir.filePath(u"Caches/"_s + QVApp::appBundleID()));
}

TEST_F(QVAppPathsTest, CleanUpKeepsCacheNamesPlistsAndThisRunsCourseware)
{
    file(caches() + u"/ImageCache/a.png"_s, 500);
    file(caches() + u"/com.corvalo.client.plist"_s, 300);
    file(caches() + u"/c-101/page1.png"_s, 700);
    file(caches() + u"/c-101.zip"_s, 40);
    // The name protects the folder c-101 but not c-101.zip, whose 40 bytes are therefore the whole
    // size to remove.
    app().zips() << u"c-101"_s;
    EXPECT_EQ(app().getCachesSize(), 40u);

    app().deleteCaches();
    EXPECT_EQ(entries(), (QStringList{u"ImageCache"_s, u"c-101"_s, u"com.corvalo.client.plist"_s}));
    EXPECT_EQ(app().getCachesSize(), 0u);

    // The next run unzips nothing yet: the courseware of the earlier run goes.
    restart();
    app().deleteCaches();
    EXPECT_EQ(entries(), (QStringList{u"ImageCache"_s, u"com.corvalo.client.plist"_s}));
}

TEST_F(QVAppPathsTest, SizeAddsTheFilesToRemove)
{
    file(caches() + u"/a.zip"_s, 10);
    file(caches() + u"/b.jpg"_s, 20);
    EXPECT_EQ(app().getCachesSize(), 30u);
}

TEST_F(QVAppPathsTest, SizeCountsWhatIsInsideFolders)
{
    file(caches() + u"/old-course/p1.png"_s, 100);
    file(caches() + u"/old-course/deep/p2.png"_s, 50);
    const quint64 size = app().getCachesSize();
    // The size that a folder itself reports depends on the file system, so a range is checked:
    // from 150 to below 150 + 196608 = 196758.
    EXPECT_GE(size, 150u);
    EXPECT_LT(size, 150u + 3 * 64 * 1024u); // plus the two folder entries at most
}

TEST_F(QVAppPathsTest, CleanUpNeverFollowsALinkOutOfTheCaches)
{
    const QString outside = m_dir.filePath(u"outside"_s);
    // Large enough that following one of the links below would take the size to the limit checked
    // further down.
    file(outside + u"/precious.txt"_s, 1000000);
    QDir().mkpath(caches() + u"/course"_s);
    ASSERT_TRUE(QFile::link(outside, caches() + u"/link-to-folder"_s));
    ASSERT_TRUE(QFile::link(outside + u"/precious.txt"_s, caches() + u"/link-to-file"_s));
    ASSERT_TRUE(QFile::link(outside, caches() + u"/course/inner-link"_s));
    file(caches() + u"/course/page.png"_s, 10);

    EXPECT_LT(app().getCachesSize(), 1000000u); // links count as themselves
    app().deleteCaches();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(QFile::exists(outside + u"/precious.txt"_s));
}

TEST_F(QVAppPathsTest, MissingCachesFolderGivesNothing)
{
    EXPECT_EQ(app().getCachesSize(), 0u);
    app().deleteCaches();
    // Neither measuring nor cleaning up may create the folder, and asking for its path doesn't
    // either.
    EXPECT_FALSE(QFile::exists(caches()));
}

TEST_F(QVAppPathsTest, RecordingsFolderFollowsTheUser)
{
    EXPECT_EQ(app().allLocalRecordVideoPath(), u""_s);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"Movies"_s)));

    signIn(u"1234567890123"_s);
    const QString path = app().allLocalRecordVideoPath();
    EXPECT_EQ(path, m_dir.filePath(u"Movies/"_s + QVApp::appBundleName() + u"/1234567890123"_s));
    EXPECT_TRUE(QFileInfo(path).isDir());

    // The path is worked out again for the current user; a stored one would still end in the first
    // id.
    signIn(u"2000000000000"_s); // the next user of the same run
    EXPECT_TRUE(app().allLocalRecordVideoPath().endsWith(u"/2000000000000"_s));
}

// The ids become folder names, so a value such as .. or a/b would lead to another folder. These
// and a blank id give an empty path, and no folder is created.
TEST_F(QVAppPathsTest, ServiceIdsMustBeOnePlainComponent)
{
    for (const QString &id : {u".."_s, u"."_s, u"a/b"_s, u"../../etc"_s, u" "_s}) {
        signIn(id);
        EXPECT_EQ(app().allLocalRecordVideoPath(), u""_s) << id.toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"Movies"_s)));

    signIn(u"7"_s);
    auto channel = std::make_shared<QVChannelModel>();
    channel->classID = u"../x"_s;
    app().setChannelInfo(channel);
    app().setNetworkStartupParameters(u"{\"openID\": 7, \"channelID\": 55}"_s);
    app().handleLoginAuthJSON();
    EXPECT_EQ(app().recordPath(), u""_s);
    // Changed in the shared channel record without setting that again, so recordPath() has to read
    // the class id at the time of the call.
    channel->classID = u"900"_s;
    EXPECT_EQ(app().recordPath(), m_dir.filePath(u"Movies/"_s + QVApp::appBundleName() + u"/7/55/900"_s));
    EXPECT_TRUE(QFileInfo(app().recordPath()).isDir());
}

TEST_F(QVAppPathsTest, RemovingRecordingsTouchesOnlyTheUsersFolder)
{
    const QString bundle = m_dir.filePath(u"Movies/"_s + QVApp::appBundleName());
    file(bundle + u"/other-user/lesson.mp4"_s, 10);
    app().deleteLocalRecordVideo(); // nobody signed in: nothing at all
    EXPECT_TRUE(QFile::exists(bundle + u"/other-user/lesson.mp4"_s));

    signIn(u"me"_s);
    // Placed several levels down, to show that the user's folder is removed with everything below
    // it.
    file(bundle + u"/me/55/900/lesson.mp4"_s, 10);
    app().deleteLocalRecordVideo();
    EXPECT_FALSE(QFile::exists(bundle + u"/me"_s));
    EXPECT_TRUE(QFile::exists(bundle + u"/other-user/lesson.mp4"_s));
}

} // namespace

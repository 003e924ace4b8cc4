/*
 * Takes the update window from an offer to its ends, which are the download page, the login window
 * or a quit, and checks what it shows and which services it calls. One number, updateType(), holds
 * the state: 0 for the offer, 1 for a failure, 2 for an update from the web page only and 3 for a
 * finished download. A new state lands on the next turn of the event loop, so the tests settle
 * before they read it. Downloads and mounts answer only when a test calls the recorded callback.
 */
#include "UpdateTestSupport.h"

#include "TimerOrder.h"

#include "Corvalo/Login/QVLoginSession.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Foundation/NSString/NSString+WJEncrypt.h"

#include <QFile>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST_F(UpdateWindowTest, TheFourStatesShowTheirTitlesImagesAndButtons)
{
    // One row for each state. An empty left text belongs to a hidden left button, whose text is
    // not compared.
    struct Case
    {
        quint64 state;
        QString title, image, left, right;
        bool leftShown, rightShown;
    } const cases[] = {
        {0, u"发现新版本"_s, u"发现新版本"_s, u"忽略此版本"_s, u"立即更新"_s, true, true},
        {1, u"下载失败"_s, u"更新失败"_s, u"重试"_s, u"去官网更新"_s, true, true},
        {2, u"发现新版本"_s, u"发现新版本"_s, QString(), u"去官网更新"_s, false, true},
        {3, u"下载完成"_s, u"发现新版本"_s, QString(), u"立即打开"_s, false, true},
    };
    QVUpdateViewController &update = open(offer(0));
    for (const Case &c : cases) {
        update.changeType(c.state);
        // Before the loop turns, the window must still be in state 0. Row 0 is left out because
        // its old and new state are the same.
        if (c.state != 0)
            EXPECT_EQ(update.updateType(), 0u) << "applied on the next turn";
        settle();
        EXPECT_EQ(update.updateType(), c.state);
        EXPECT_EQ(update.titleLabel()->text(), c.title);
        EXPECT_EQ(update.backgroundImageName(), c.image);
        EXPECT_FALSE(update.backgroundImageView()->pixmap().isNull());
        EXPECT_EQ(shown(update.ignoreButton()), c.leftShown) << c.state;
        if (c.leftShown)
            EXPECT_EQ(update.ignoreButton()->text(), c.left);
        EXPECT_EQ(shown(update.downloadButton()), c.rightShown) << c.state;
        EXPECT_EQ(update.downloadButton()->text(), c.right);
        EXPECT_TRUE(update.downloadButton()->idEnabled());
        EXPECT_TRUE(shown(update.buttons()));
        // Back to 0, so that the next row's check before settling has a known starting state.
        update.changeType(0);
        settle();
    }
    EXPECT_EQ(update.versionLabel()->text(), u"版本：1.2.0"_s);
    EXPECT_EQ(update.sizeLabel()->text(), u"大小：86MB"_s);
}

TEST_F(UpdateWindowTest, TheFailedStateOffersHintsAndHelp)
{
    QVUpdateViewController &update = open(offer(0));
    update.changeType(1);
    settle();
    // The three lines that carry release notes in state 0 carry hints in state 1, so the title
    // above the notes is hidden as well.
    EXPECT_EQ(update.info_1()->text(), u"1、请点击重试按钮，再次更新；"_s);
    EXPECT_EQ(update.info_2()->text(), u"2、如果再次更新失败，请去官网下载安装包进行安装；"_s);
    EXPECT_EQ(update.info_3()->text(), u"3、如果以上方法未解决问题，"_s);
    EXPECT_TRUE(shown(update.gotoHelp()));
    EXPECT_TRUE(shown(update.info_3View()));
    EXPECT_FALSE(shown(update.contentsTitle()));
    EXPECT_FALSE(shown(update.progressView()));
}

TEST_F(UpdateWindowTest, ReleaseNotesShowUpToThreeNonBlankLines)
{
    // Six lines come in and four remain without the blank ones. The window keeps all four in
    // updateContents() but has room for a, b and c only.
    QVUpdateViewController &update = open(offer(0, u"a\n\n   \nb\nc\nd"_s));
    EXPECT_EQ(update.updateContents(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(update.info_1()->text(), u"a"_s);
    EXPECT_EQ(update.info_2()->text(), u"b"_s);
    EXPECT_EQ(update.info_3()->text(), u"c"_s);
    EXPECT_TRUE(shown(update.info_3View()));
    EXPECT_FALSE(shown(update.gotoHelp()));
    delete m_window.data();

    QVUpdateViewController &single = open(offer(0, u"only"_s));
    EXPECT_TRUE(shown(single.info_1()));
    EXPECT_FALSE(shown(single.info_2()));
    EXPECT_FALSE(shown(single.info_3View()));
    // The help link is there with one note and gone with three.
    EXPECT_TRUE(shown(single.gotoHelp()));
}

// For a forced offer, closing the window calls terminate with reason 2 instead of asking for a
// login window, and the give-up flag stays unset.
TEST_F(UpdateWindowTest, AForcedOfferCannotBeIgnoredAndClosingItQuits)
{
    QVUpdateViewController &update = open(offer(1));
    EXPECT_FALSE(shown(update.ignoreButton()));
    EXPECT_TRUE(shown(update.downloadButton()));
    // After a failed download both ways on are offered, and closing still quits.
    QTest::mouseClick(update.downloadButton(), Qt::LeftButton);
    ASSERT_EQ(services.downloads.size(), 1u);
    // A failure may come without an error; the window goes to state 1 all the same.
    services.downloads[0].failure(std::nullopt);
    settle();
    EXPECT_EQ(update.updateType(), 1u);
    // The button hidden for the forced offer returns, because in state 1 it retries and does not
    // ignore.
    EXPECT_TRUE(shown(update.ignoreButton()));
    EXPECT_EQ(update.ignoreButton()->text(), u"重试"_s);
    EXPECT_EQ(update.downloadButton()->text(), u"去官网更新"_s);
    update.close();
    settle();
    EXPECT_EQ(services.terminations, std::vector<qint64>{2});
    EXPECT_EQ(services.loginWindows, 0);
    EXPECT_FALSE(app().isGiveUP());
}

TEST_F(UpdateWindowTest, AWebOnlyOfferOpensInStateTwoAndLeadsToTheDownloadPage)
{
    QVUpdateViewController &update = open(offer(3));
    // Type 3 of the offer becomes state 2 of the window, not state 3, which would offer to open a
    // download that does not exist.
    EXPECT_EQ(update.updateType(), 2u);
    EXPECT_FALSE(shown(update.ignoreButton()));
    EXPECT_EQ(update.downloadButton()->text(), u"去官网更新"_s);
    QTest::mouseClick(update.downloadButton(), Qt::LeftButton);
    ASSERT_EQ(services.opened.size(), 1u);
    EXPECT_EQ(services.opened[0].path(), u"/corvaloDownload/index.html"_s);
    // Going to the download page also quits, with the same reason as closing a forced offer.
    EXPECT_EQ(services.terminations, std::vector<qint64>{2});
    EXPECT_TRUE(services.downloads.empty());
}

TEST_F(UpdateWindowTest, IgnoringStoresTheVersionEncryptedAndShowsOneLoginWindow)
{
    QVUpdateViewController &update = open(offer(0));
    QTest::mouseClick(update.ignoreButton(), Qt::LeftButton);
    // Read before settle(), so the version must be stored by the time the click returns.
    const QString stored = app().userDefaults().value(u"IV"_s).toString();
    EXPECT_NE(stored, u"1.2.0"_s);
    EXPECT_EQ(WJ::wj_decryptedWithAESUsingKey(stored, QVConfig::current()->appKey()), u"1.2.0"_s);
    settle();
    // The window may have deleted itself or just be hidden; both count as closed.
    EXPECT_TRUE(m_window.isNull() || !m_window->isVisible());
    EXPECT_TRUE(app().isGiveUP());
    // Closing an optional offer asks for a login window by itself, so ignoring, which closes the
    // window too, must not ask for a second one.
    EXPECT_EQ(services.loginWindows, 1);
    EXPECT_TRUE(services.terminations.empty());
    // The next login window's check skips this version.
    EXPECT_EQ(QVDecideUpdate(
                  QJsonObject{{u"state"_s, true}, {u"objData"_s, QJsonObject{{u"version"_s, u"1.2.0"_s}}}},
                  stored, QVConfig::current()->appKey())
                  .kind,
              QVUpdateDecision::SkippedVersion);
}

TEST_F(UpdateWindowTest, ClosingAnOptionalOfferShowsTheLoginWindow)
{
    QVUpdateViewController &update = open(offer(0));
    update.close();
    settle();
    EXPECT_TRUE(app().isGiveUP());
    EXPECT_EQ(services.loginWindows, 1);
    // Closing sets the give-up flag as ignoring does, but it stores no version to skip.
    EXPECT_FALSE(app().userDefaults().contains(u"IV"_s));
}

TEST_F(UpdateWindowTest, TheDownloadShowsItsProgressAndASecondClickStartsNothing)
{
    QVUpdateViewController &update = open(offer(0));
    QTest::mouseClick(update.downloadButton(), Qt::LeftButton);
    QTest::mouseClick(update.downloadButton(), Qt::LeftButton);
    // The second click comes before any progress report, so it is the running download and not a
    // hidden button that stops it.
    ASSERT_EQ(services.downloads.size(), 1u);
    EXPECT_EQ(services.downloads[0].url, offer(0)->url);
    EXPECT_FALSE(update.downloadButton()->idEnabled());
    services.downloads[0].progress(50, 100);
    // The first report puts the progress view in place of the buttons; 50 of 100 gives the
    // fraction 0.5 and the text 50%.
    EXPECT_TRUE(shown(update.progressView()));
    EXPECT_FALSE(shown(update.buttons()));
    EXPECT_DOUBLE_EQ(update.progressFraction(), 0.5);
    EXPECT_EQ(update.progressValue()->text(), u"50%"_s);
    // A lower report is shown as it comes: the text goes from 50% back to 42% and does not hold
    // the highest value.
    services.downloads[0].progress(42, 100);
    EXPECT_EQ(update.progressValue()->text(), u"42%"_s);
    // No such file is made here. The window takes the path as given and looks for the file only
    // when it is to be opened.
    services.downloads[0].success(m_dir.filePath(u"Corvalo-1.2.0.sqfs"_s));
    settle();
    EXPECT_EQ(update.updateType(), 3u);
    EXPECT_EQ(update.dmgPath(), m_dir.filePath(u"Corvalo-1.2.0.sqfs"_s));
    EXPECT_FALSE(shown(update.progressView()));
    EXPECT_TRUE(update.downloadButton()->idEnabled());
    EXPECT_EQ(update.downloadButton()->text(), u"立即打开"_s);
}

TEST_F(UpdateWindowTest, ADownloadOfNoStatedSizeShowsABusyBarAndCannotBeIgnored)
{
    QVUpdateViewController &update = open(offer(0));
    QTest::mouseClick(update.downloadButton(), Qt::LeftButton);
    ASSERT_EQ(services.downloads.size(), 1u);
    // Before the first progress too, the offer cannot be ignored while its image comes.
    QTest::mouseClick(update.ignoreButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(app().userDefaults().contains(u"IV"_s));
    ASSERT_TRUE(m_window && m_window->isVisible());
    EXPECT_EQ(services.loginWindows, 0);

    // A total of -1 means the size is unknown, so there is no percentage to show. A QProgressBar
    // whose range is 0 to 0 draws a busy bar.
    services.downloads[0].progress(4096, -1);
    EXPECT_TRUE(shown(update.progressView()));
    EXPECT_FALSE(shown(update.buttons()));
    EXPECT_EQ(update.progressIndicator()->maximum(), 0) << "a busy bar, no fraction";
    EXPECT_TRUE(update.progressValue()->text().isEmpty());
    const QImage shot = update.grab().toImage();
    // The picture is of the whole window, so the bar's place is mapped into window coordinates.
    const QRect bar(update.progressIndicator()->mapTo(&update, QPoint()), update.progressIndicator()->size());
    const QColor highlight = update.progressIndicator()->palette().color(QPalette::Highlight);
    int busy = 0;
    // Walks the bar's middle row and counts the pixels whose hue is less than 12 away from the
    // highlight colour. The busy chunk moves, so a single fixed point could miss it.
    for (int x = bar.left(); x <= bar.right(); ++x)
        busy += qAbs(QColor(shot.pixel(x, bar.center().y())).hue() - highlight.hue()) < 12 ? 1 : 0;
    EXPECT_GT(busy, 4) << "the busy chunk is painted";

    // A size stated later shows its fraction again.
    services.downloads[0].progress(50, 100);
    EXPECT_DOUBLE_EQ(update.progressFraction(), 0.5);
    EXPECT_EQ(update.progressValue()->text(), u"50%"_s);
    // A failure must also undo the block on the left button, which now retries.
    services.downloads[0].failure(std::nullopt);
    settle();
    EXPECT_EQ(update.ignoreButton()->text(), u"重试"_s);
    EXPECT_TRUE(update.ignoreButton()->idEnabled());
}

TEST_F(UpdateWindowTest, RetryAfterAFailureHidesTheButtonsAndDownloadsAgain)
{
    QVUpdateViewController &update = open(offer(0));
    update.goToDownloadAction();
    services.downloads[0].failure(std::nullopt);
    settle();
    ASSERT_EQ(update.updateType(), 1u);
    QTest::mouseClick(update.ignoreButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(services.downloads.size(), 2u);
    // A retry returns to state 0 and puts the notes back in place of the hints. Unlike a new offer
    // it shows no buttons, as the second download is already running.
    EXPECT_EQ(update.updateType(), 0u);
    EXPECT_FALSE(shown(update.ignoreButton()));
    EXPECT_FALSE(shown(update.buttons()));
    EXPECT_EQ(update.info_1()->text(), u"修复若干问题"_s);
    EXPECT_EQ(update.info_2()->text(), u"提升稳定性"_s);
    // The progress view waits for the first report of the new download, so for now neither it nor
    // the buttons are shown.
    EXPECT_FALSE(shown(update.progressView()));
    services.downloads[1].progress(1, 4);
    EXPECT_TRUE(shown(update.progressView()));
}

TEST_F(UpdateWindowTest, OpeningMountsOnceAndQuitsTwoSecondsLater)
{
    const QString image = m_dir.filePath(u"Corvalo-1.2.0.sqfs"_s);
    // The file has to exist, because a missing image leads to state 1 without a mount.
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hsqs");
    file.close();
    QVUpdateViewController &update = open(offer(0));
    update.goToDownloadAction();
    services.downloads[0].success(image);
    settle();
    QTest::mouseClick(update.downloadButton(), Qt::LeftButton);
    QTest::mouseClick(update.downloadButton(), Qt::LeftButton);
    // The first click starts the opening, and while that runs the second must not mount the image
    // again.
    ASSERT_EQ(services.mounts.size(), 1u);
    EXPECT_EQ(services.mounts[0].image, image);
    EXPECT_FALSE(update.downloadButton()->idEnabled());
    // Takes the number of quits seen after 1.5 seconds and stays empty until then. The timer's
    // callback shares it, so the value outlives an early return from the test.
    auto quitsAtOneAndAHalfSeconds = std::make_shared<std::optional<size_t>>();
    // Started before the mount answers, so it is due at 1500 ms, ahead of a quit that comes two
    // seconds after that answer.
    timerorder::lookAfter(1500ms, [this, quitsAtOneAndAHalfSeconds] {
        *quitsAtOneAndAHalfSeconds = services.terminations.size();
    });
    services.mounts[0].done(m_dir.filePath(u"mnt"_s), QString());
    EXPECT_EQ(services.shownFolders, std::vector<QString>{m_dir.filePath(u"mnt"_s)})
        << "shown before the quit";
    EXPECT_TRUE(services.terminations.empty());
    // The long limit only allows for a slow machine; that the quit does not come too early is
    // checked by the stored count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services.terminations.empty(); }, 30000));
    ASSERT_TRUE(quitsAtOneAndAHalfSeconds->has_value()) << "the quit came before 1.5 s";
    EXPECT_EQ(**quitsAtOneAndAHalfSeconds, 0u);
    EXPECT_EQ(services.terminations, std::vector<qint64>{2});
}

TEST_F(UpdateWindowTest, AFailedMountShowsStateOneAndDoesNotQuit)
{
    const QString image = m_dir.filePath(u"Corvalo-1.2.0.sqfs"_s);
    QFile file(image);
    // An empty file is enough to get as far as the mount, so the failure comes from the mount's
    // answer below.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QVUpdateViewController &update = open(offer(0));
    update.goToDownloadAction();
    services.downloads[0].success(image);
    settle();
    // The same action that started the download in state 0 opens the image in state 3.
    update.goToDownloadAction();
    services.mounts[0].done(std::nullopt, u"squashfuse: not a squashfs image"_s);
    settle();
    EXPECT_EQ(update.updateType(), 1u);
    EXPECT_TRUE(services.shownFolders.empty());
    ASSERT_TRUE(timerorder::passTimers(2200ms)); // past a quit two seconds after the mount
    EXPECT_TRUE(services.terminations.empty());
}

TEST_F(UpdateWindowTest, AGoneImageShowsStateOneWithoutMounting)
{
    QVUpdateViewController &update = open(offer(0));
    update.goToDownloadAction();
    // The path names a file that was not written. The download still counts as finished, and the
    // gap is noticed on opening, before the mount service is called.
    services.downloads[0].success(m_dir.filePath(u"gone.sqfs"_s));
    settle();
    update.goToDownloadAction();
    settle();
    EXPECT_EQ(update.updateType(), 1u);
    EXPECT_TRUE(services.mounts.empty());
}

TEST_F(UpdateWindowTest, HelpOpensTheCustomerChatPage)
{
    // One note only, since three would hide the help link.
    QVUpdateViewController &update = open(offer(0, u"one"_s));
    QTest::mouseClick(update.gotoHelp(), Qt::LeftButton);
    ASSERT_EQ(services.opened.size(), 1u);
    EXPECT_EQ(services.opened[0].path(), u"/widget/standalone.html"_s);
    // Asking for help leaves the app running, unlike going to the download page.
    EXPECT_TRUE(services.terminations.empty());
}

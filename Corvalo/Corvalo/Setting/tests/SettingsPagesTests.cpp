/*
 * Runs the settings pages against an app object with temporary state and checks what they store,
 * delete, show and report. The fixture hands the pages their services, with outward effects such
 * as usage events, opened addresses and logout recorded in its members instead of carried out. A
 * typical test makes a page, calls its action and reads the user defaults, the files or the
 * labels, and where a setting must last, a second page is made to read it back. Other tests host
 * the pages in the real settings window, which asks for them by class name.
 */
#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/Models/QVChannelUserModel.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/Setting/Pages/QVSettingsPages.h"
#include "Corvalo/Setting/Pages/QVStorageCleaner.h"
#include "Corvalo/Setting/TestCamera/TestCameraView.h"
#include "Corvalo/Setting/Window/QVSettingViewController.h"
#include "QVAppFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct CameraResults : QObject, TestCameraViewDelegate
{
    void testCameraCompleteWithTestType(qint64 type) override { results.append(type); }
    QList<qint64> results;
};

class SettingsPagesTest : public QVAppTest
{
protected:
    // The functions capture the fixture, so a page made with them must not outlive the test. The
    // image cache functions do nothing by default, and a test that counts clearings replaces them
    // in its own copy.
    QVSettingsPageServices services()
    {
        QVSettingsPageServices s;
        s.app = &app();
        s.layingEggs = [this](const QString &event) { events.append(event); };
        s.openURL = [this](const QUrl &url) { opened.append(url); };
        s.logout = [this] { ++logouts; };
        s.imageCacheSize = [] { return quint64(0); };
        s.clearImageCache = [] {};
        // The folder is read when the function is called, so a test has to set it before its page
        // asks for the logs.
        s.logsFolder = [this] { return logs; };
        s.questionnaireAddress = [] { return u"http://survey.school.test/jq/39178558.aspx"_s; };
        return s;
    }

    // Makes missing folders on the way and replaces an existing file. The size matters only to the
    // test that adds up the logs folder.
    void touch(const QString &path, int bytes = 10)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    QStringList events;
    QList<QUrl> opened;
    int logouts = 0;
    QString logs;
};

// Ten characters of date and the fourteen of "_10-00-00-0000" make up the 24. A time part of
// another length would move the date away from the place where it is looked for.
QString recordingName(const QDate &date)
{
    // The date stands 24 characters before the end of the base name.
    return u"lesson_"_s + date.toString(u"yyyy-MM-dd"_s) + u"_10-00-00-0000.mp4"_s;
}

} // namespace

TEST_F(SettingsPagesTest, CameraCheckWithBothKits)
{
    // Set before any page lists its cameras, so the check does not depend on a camera in the
    // machine. It stays set for the rest of the process, as nothing here removes it.
    qputenv("CORVALO_SYNTHETIC_CAMERA", "1");
    for (const bool yy : {true, false}) {
        SCOPED_TRACE(yy ? "thunderboltdynamicmac" : "cloudrtc");
        // A fresh facade for each kit, declared before the pages so that it outlives them.
        AVManager av(app());
        av.setIsYY(yy);
        const auto camera = [&] {
            TestCameraView::Services s;
            s.app = &app();
            s.av = &av;
            s.cameraAuthorized = [] { return true; };
            s.layingEggs = [this](const QString &event) { events.append(event); };
            return s;
        };
        CameraResults window;
        // The first value is the answer given: 0 the picture is seen, 1 it is not seen, 2 the
        // check is skipped before it starts. The result and the usage event expected for it
        // follow.
        for (const auto &[answer, result, event] :
             std::vector<std::tuple<int, qint64, QString>>{{0, 2, u"试麦-摄像头-检测通过"_s},
                                                           {1, 3, u"试麦-摄像头-检测不通过"_s},
                                                           {2, 1, u"试麦-摄像头-未检测"_s}}) {
            // Set again on each pass, because the first answer clears it and the last check of the
            // loop needs a saved camera to start from.
            app().setCameraDeviceID(u"saved-camera"_s);
            TestCameraView page(camera());
            page.setSettingDelegate(&window);
            // The list is not filled at once, so the test waits for it before acting on a camera.
            ASSERT_TRUE(QTest::qWaitFor([&] { return page.popUpButton()->count() > 0; }, 10000))
                << "the synthetic camera is listed";
            // The first press starts the preview and turns the two buttons into the answers. For
            // answer 2 it is left out, so the second button still means skip.
            if (answer < 2) {
                page.detectCameraAction();
                EXPECT_EQ(page.detectButton()->text(), u"可以看到"_s);
                EXPECT_EQ(page.skipDetectionButton()->text(), u"看不到"_s);
            }
            // The same two actions mean different things by state: during the preview the first is
            // a pass and the second a failure, while before it the second is a skip.
            if (answer == 0)
                page.detectCameraAction();
            else
                page.skipDetectionAction();
            // One turn of the event loop lets the report reach the window. Without it last() could
            // be called on an empty list.
            QTest::qWait(0);
            EXPECT_EQ(app().isTestCamera(), result);
            EXPECT_EQ(window.results.last(), result);
            EXPECT_EQ(events.last(), event);
            EXPECT_EQ(app().cameraDeviceID().isEmpty(), answer == 0)
                << "only a seen picture clears the saved camera";
        }
        // A camera change while previewing goes back to waiting; detecting again keeps one render view.
        TestCameraView page(camera());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.popUpButton()->count() > 0; }, 10000));
        page.detectCameraAction();
        // Called directly in place of a choice in the list. It has to undo the preview state, so
        // the next press starts a detection again and is not taken as a pass.
        page.popUpAction();
        EXPECT_EQ(page.detectButton()->text(), u"检测摄像头"_s);
        EXPECT_EQ(page.skipDetectionButton()->text(), u"跳过检测"_s);
        page.detectCameraAction();
        // The render view class belongs to the second kit, so the count is checked for that kit
        // alone. Two views would mean the one from the first detection was left behind.
        if (!yy)
            EXPECT_EQ(page.preview()->findChildren<CloudRtcRenderView *>().size(), 1);
    }
}

TEST_F(SettingsPagesTest, CameraRefusedShowsTheAlertAndAnswersStillWork)
{
    AVManager av(app());
    TestCameraView::Services s;
    s.app = &app();
    s.av = &av;
    s.cameraAuthorized = [] { return false; };
    s.layingEggs = [](const QString &) {};
    TestCameraView page(s);
    // Lets work posted while the page was made run first, so the empty list below is not merely an
    // early look.
    QTest::qWait(0);
    EXPECT_EQ(page.popUpButton()->count(), 0);
    // Even with no camera this press moves the page on to the answers. The second action therefore
    // counts as not seen and stores 3, where a skip would store 1. No delegate is set, so the page
    // must also cope without one.
    page.detectCameraAction();
    page.skipDetectionAction();
    EXPECT_EQ(app().isTestCamera(), 3);
}

TEST_F(SettingsPagesTest, VideoPageLocksWhileTheCameraIsOn)
{
    app().setUserInfo(std::make_shared<QVUserInfoModel>());
    // The same id as the member entered below, which makes that entry the user's own.
    app().userInfo()->openId = u"10001"_s;
    for (const auto &[camState, locked] : std::vector<std::pair<qint64, bool>>{{1, true}, {2, false}}) {
        app().liveUsers().withLock([&](QList<QVMember> &members) {
            // Clearing first leaves a single entry on each pass, so the camera state of the pass
            // before cannot decide the result.
            members.clear();
            auto me = std::make_shared<QVChannelUserModel>();
            me->openID = u"10001"_s;
            me->camState = camState;
            members.append(me);
        });
        VideoSettingView page(services());
        EXPECT_EQ(page.resolutionButton(100)->isEnabled(), !locked);
        EXPECT_EQ(page.resolutionButton(101)->isEnabled(), !locked);
        // The page is never shown, so isVisible would be false in both cases. isVisibleTo asks
        // whether the label would show if the page did.
        EXPECT_EQ(page.alertLabel()->isVisibleTo(&page), locked);
    }
    // The last pass left the camera state at 2, so this page is not locked.
    VideoSettingView page(services());
    page.selectAction(101);
    // The button's tag is 101 and the stored value is 1, so the tags count from 100.
    EXPECT_EQ(app().userDefaults().value(u"VideoResolution"_s).toInt(), 1);
    EXPECT_EQ(page.resolutionImage(101), u"单选_选中"_s);
    EXPECT_EQ(page.resolutionImage(100), u"单选"_s);

    page.changePrizeBtn()->click();
    EXPECT_EQ(app().userDefaults().value(u"CaremaPrize"_s).toString(), u"1"_s);
    EXPECT_EQ(events.last(), u"设置-视频设置-打开摄像头镜像"_s);
    // A second page proves that the switch is read back from the stored value and not just kept in
    // the first page.
    VideoSettingView reopened(services());
    EXPECT_TRUE(reopened.changePrizeBtn()->isChecked());
    EXPECT_EQ(reopened.prizeTextLabel()->text(), u"关闭后视频不会自动镜像翻转"_s);
}

TEST_F(SettingsPagesTest, SystemPageRegionAndAutoOpen)
{
    SystemSettingView page(services());
    // The regions are found by their data, not by their row, so the order of the list may change.
    // Data 103 becomes country 3.
    page.popUpButton()->setCurrentIndex(page.popUpButton()->findData(103));
    page.selectAction();
    EXPECT_EQ(app().country(), 3);
    EXPECT_EQ(events.last(), u"设置-系统设置-服务节点"_s);
    // The starting value is not assumed. Two toggles end where they began, and the event expected
    // after the first depends on whether it switched the setting off or on.
    const bool before = app().autoOpenCamera();
    page.autoOpenAction();
    EXPECT_EQ(app().autoOpenCamera(), !before);
    EXPECT_EQ(events.last(),
              before ? u"设置-取消设置视频发言自动打开摄像头"_s : u"设置-设置视频发言自动打开摄像头"_s);
    page.autoOpenAction();
    EXPECT_EQ(app().autoOpenCamera(), before);
}

TEST_F(SettingsPagesTest, ServerNodesShowTheirFlagsInColour)
{
    SystemSettingView page(services());
    page.resize(480, 200);
    QComboBox *nodes = page.popUpButton();
    nodes->setCurrentIndex(nodes->findData(100));
    ASSERT_TRUE(nodes->currentText().contains(u"🇨🇳"_s));
    // The flag's red: drawn by a colour emoji font, where a missing glyph would be a black box.
    const QImage shot = nodes->grab().toImage();
    // Counts clearly red pixels, each comparison adding 0 or 1. A colour like (220, 40, 20)
    // counts, while black, white and grey do not.
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(red, 20);
}

TEST_F(SettingsPagesTest, RecordingsOlderThanTwoDaysGo)
{
    app().setUserInfo(std::make_shared<QVUserInfoModel>());
    app().userInfo()->openId = u"10001"_s;
    const QString folder = app().allLocalRecordVideoPath();
    ASSERT_FALSE(folder.isEmpty());
    const QDate today = QDate::currentDate();
    // The age comes from the date in the name, as the files themselves are all written now. Today
    // and yesterday are kept and three days ago goes.
    const QString kept1 = folder + u"/5001/1/"_s + recordingName(today);
    const QString kept2 = folder + u"/5001/1/"_s + recordingName(today.addDays(-1));
    const QString gone = folder + u"/5001/2/"_s + recordingName(today.addDays(-3));
    // Has the same name and date as the recording that goes, so the ending alone can save it.
    const QString shot =
        folder + u"/5001/2/"_s + recordingName(today.addDays(-3)).replace(u".mp4"_s, u".png"_s);
    for (const QString &path : {kept1, kept2, gone, shot})
        touch(path);
    DocumentManagementView page(services());
    // The spy is in place before the action starts. Its wait needs a signal that comes during the
    // wait, so the clearing has to finish after the action has returned.
    QSignalSpy cleared(&page, &DocumentManagementView::recordingsCleared);
    page.clearRecordVideoAction();
    ASSERT_TRUE(cleared.wait(3000));
    EXPECT_TRUE(QFile::exists(kept1));
    EXPECT_TRUE(QFile::exists(kept2));
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(shot)) << "only recordings are cleared";

    // Open ids that are no plain folder name clear nothing.
    touch(gone);
    // The recording deleted above is back in place, so its survival shows that nothing was
    // cleared. The id "../x" would lead out of the recordings folder.
    for (const QString &openID : {QString(), u"../x"_s}) {
        app().userInfo()->openId = openID;
        EXPECT_EQ(
            QVStorageCleaner::clearRecordings(app().allLocalRecordVideoPath(), QDateTime::currentDateTime()),
            0);
    }
    EXPECT_TRUE(QFile::exists(gone));
    // 172799 seconds is one short of two days (2 × 86400), and the count of whole days rounds down
    // to 1.
    EXPECT_EQ(QVStorageCleaner::compareTimeForDaysWithStartTime(QDateTime(today, {}),
                                                                QDateTime(today, {}).addSecs(172799)),
              1);
}

TEST_F(SettingsPagesTest, CacheCleanKeepsTheCurrentLogAndOnlyClearsTheLogsFolder)
{
    logs = m_dir.filePath(u"state/Corvalo/Logs"_s);
    const QString current = logs + u"/macOS_20261226.log"_s;
    const QString old = logs + u"/macOS_20261220.log"_s;
    // The sizes differ so that the total tells which file was counted: 1000 is the old log alone,
    // where 1100 would include the current one.
    touch(current, 100);
    touch(old, 1000);
    // The page learns from the app which log is in use and must be kept, so this comes before the
    // page is made.
    app().setLogPath(current);
    DocumentManagementView page(services());
    EXPECT_EQ(QVStorageCleaner::folderSizeAtPath(logs, current), 1000u);
    page.clearAction();
    EXPECT_TRUE(QFile::exists(current));
    EXPECT_FALSE(QFile::exists(old));
    // The text after the bracket is a size that varies, so only the start is compared.
    EXPECT_TRUE(page.clearButton()->text().startsWith(u"清除缓存("_s));

    // Never the root, an empty path or a folder that is not a logs folder.
    const QString other = m_dir.filePath(u"elsewhere/file.txt"_s);
    touch(other);
    // The last entry has the right name but is a relative path, so the name alone is not enough
    // for a folder to be accepted.
    for (const QString &folder : {QString(), u"/"_s, m_dir.filePath(u"elsewhere"_s), u"Logs"_s}) {
        QVStorageCleaner::deleteLogFile(folder, {});
        EXPECT_FALSE(QVStorageCleaner::isLogsFolder(folder)) << folder.toStdString();
    }
    EXPECT_TRUE(QFile::exists(other));
    // A link in the logs folder is removed as itself; what it points to stays.
    QFile::link(other, logs + u"/link.log"_s);
    QVStorageCleaner::deleteLogFile(logs, current);
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(SettingsPagesTest, AutoClearSwitchIsStored)
{
    DocumentManagementView page(services());
    page.autoClearButton()->click();
    // What is stored is a time, not a flag. Having the key at all means the switch is on, so
    // switching it off removes the key.
    EXPECT_TRUE(app().userDefaults().value(u"AutoClearVideo"_s).toDateTime().isValid());
    DocumentManagementView reopened(services());
    EXPECT_TRUE(reopened.autoClearButton()->isChecked());
    reopened.autoClearButton()->click();
    EXPECT_FALSE(app().userDefaults().contains(u"AutoClearVideo"_s));
}

TEST_F(SettingsPagesTest, SystemInformationFromTheMachine)
{
    // The machine's files are replaced before the page is made, so the values read are the same on
    // any computer.
    writeMachineFile(u"etc/os-release"_s, "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    writeMachineFile(u"proc/cpuinfo"_s,
                     "processor\t: 0\nmodel name\t: Test CPU 3000\ncpu MHz\t\t: 3000.000\n");
    writeMachineFile(u"proc/meminfo"_s, "MemTotal:       16384000 kB\n");
    SystemInfoView page(services());
    EXPECT_EQ(page.systemVersion()->text(), u"Debian GNU/Linux 12 (bookworm)"_s);
    EXPECT_EQ(page.CPUInfo()->text(), u"Test CPU 3000"_s);
    // 16384000 kB is 15.625 when divided twice by 1024 and 16.384 when divided twice by 1000. Both
    // round to the whole number expected here.
    EXPECT_EQ(page.RAMSize()->text(), u"16 GB"_s);
    // Disk and screen come from the real machine, so just the form of the text is checked.
    EXPECT_TRUE(page.diskSize()->text().endsWith(u"B"_s));
    EXPECT_TRUE(page.screenSize()->text().contains(u"*"_s));
}

TEST_F(SettingsPagesTest, QuestionnaireAndLogout)
{
    QuestionnaireView questionnaire(services());
    questionnaire.questionnaire();
    // An assertion that ends the test, because the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(u"http://survey.school.test/jq/39178558.aspx"_s));
    AccountView account(services());
    account.logout();
    EXPECT_EQ(logouts, 1);
}

TEST_F(SettingsPagesTest, ThePagesTextButtonsAnswerAClickInTheSettingsWindow)
{
    int cleared = 0;
    QVSettingViewController::Services window;
    window.app = &app();
    // An empty std::function throws when called, so even a test without device checks supplies
    // one.
    window.stopTest = [] {};
    // Each page gets its own copy of the services, with the cache clearing replaced by a counter
    // that lives in this test.
    window.makePage = [&](const QString &name) -> QWidget * {
        QVSettingsPageServices pages = services();
        pages.clearImageCache = [&] { ++cleared; };
        if (name == u"AccountView"_s)
            return new AccountView(pages);
        if (name == u"DocumentManagementView"_s)
            return new DocumentManagementView(pages);
        if (name == u"QuestionnaireView"_s)
            return new QuestionnaireView(pages);
        // Names this test does not care about still get a plain page, as the window may ask for
        // them.
        return new QWidget;
    };
    QWidget presenter;
    auto *settings = new QVSettingViewController(0, window);
    settings->presentAsModalWindow(&presenter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    // Searches the page shown at the time of the call, so it must be called again after a change
    // of row. The start of the title is enough because the cache button carries a size after it.
    const auto button = [&](const QString &startOfTitle) -> QVTextButton * {
        for (auto *found : settings->shownPage()->findChildren<QVTextButton *>())
            if (found->text().startsWith(startOfTitle))
                return found;
        return nullptr;
    };
    // Each button is a bordered, enabled button that a click of the mouse reaches.
    const struct
    {
        int row;
        QString title;
        std::function<bool()> done;
    } pages[] = {
        {0, u"退出登录"_s, [&] { return logouts == 1; }},
        {4, u"清除缓存"_s, [&] { return cleared == 1; }},
        {5, u"填写问卷"_s, [&] { return opened.size() == 1; }},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.title.toStdString());
        // The first row is already shown when the window opens, so it is not chosen a second time.
        if (page.row != settings->showRow())
            settings->tableAction(page.row);
        QVTextButton *shown = button(page.title);
        ASSERT_NE(shown, nullptr);
        // A page added to the shown window shows on the next turn of the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }));
        EXPECT_TRUE(shown->idEnabled());
        const QImage picture = shown->grab().toImage();
        // The middle of the top row of pixels lies on the border and clear of the title, so the
        // colour is the border's own.
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, 0), QColor(0x1e, 0x93, 0xfa)) << "a border";
        QTest::mouseClick(shown, Qt::LeftButton);
        // Checked without a wait, so the action must run within the click.
        EXPECT_TRUE(page.done());
    }
    settings->close();
}

TEST_F(SettingsPagesTest, SystemInformationTitlesStandApartFromTheirValues)
{
    SystemInfoView page(services());
    page.resize(560, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage picture = page.grab().toImage();
    for (QLabel *value : {page.systemVersion(), page.CPUInfo(), page.RAMSize(), page.diskSize()}) {
        QLabel *title = nullptr;
        // The title is the other label whose vertical centre is the same as the value's, that is,
        // the one on the same line.
        for (auto *label : page.findChildren<QLabel *>())
            if (label != value && label->geometry().center().y() == value->geometry().center().y())
                title = label;
        ASSERT_NE(title, nullptr) << value->text().toStdString();
        SCOPED_TRACE(title->text().toStdString());
        // The title's own text ends before its value's starts, with a blank column of 8 between.
        const int textEnd = title->x() + title->fontMetrics().horizontalAdvance(title->text());
        EXPECT_GE(value->x() - textEnd, 8);
        const int y = value->geometry().center().y();
        // Every pixel between the two is compared with the first one after the title, so any
        // stroke reaching into the gap shows up with its x.
        for (int x = textEnd + 1; x < value->x(); ++x)
            EXPECT_EQ(picture.pixelColor(x, y), picture.pixelColor(textEnd + 1, y)) << x;
    }
}

TEST_F(SettingsPagesTest, TheAccountPageFollowsANewUserRecordWhileItIsShown)
{
    // Both records have the same id, so the page has to notice the new record itself and not a
    // change of user.
    const auto user = [](const QString &name, const QString &avatar) {
        auto record = std::make_shared<QVUserInfoModel>();
        record->openId = u"10001"_s;
        record->userName = name;
        record->avatarUrl = avatar;
        return record;
    };
    app().setUserInfo(user(u"李小明"_s, QString()));
    QVSettingViewController::Services window;
    window.app = &app();
    window.stopTest = [] {};
    window.makePage = [&](const QString &name) -> QWidget * {
        return name == u"AccountView"_s ? new AccountView(services()) : new QWidget;
    };
    QWidget presenter;
    auto *settings = new QVSettingViewController(0, window);
    settings->presentAsModalWindow(&presenter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    auto *account = qobject_cast<AccountView *>(settings->shownPage());
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->userName()->isVisible(); }));
    EXPECT_EQ(account->userName()->text(), u"李小明"_s);
    EXPECT_TRUE(account->userAvatar()->imageURL().isEmpty());
    // Taken while the first name is shown, to compare with the drawing after the change.
    const QImage before = account->userName()->grab().toImage();

    // A new record (a later sign-in, a refreshed entry) reaches the open page.
    const QString avatar = u"http://127.0.0.1:9/avatars/10001.png"_s;
    // The whole record is replaced. The old object is not edited, so a page that kept hold of it
    // would go on showing the first name.
    app().setUserInfo(user(u"王小红"_s, avatar));
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->userName()->text() == u"王小红"_s; }));
    // Only the address held by the image view is compared, so no picture has to be loaded from it.
    EXPECT_EQ(account->userAvatar()->imageURL(), avatar);
    EXPECT_NE(account->userName()->grab().toImage(), before) << "the name is drawn anew";
    settings->close();
}

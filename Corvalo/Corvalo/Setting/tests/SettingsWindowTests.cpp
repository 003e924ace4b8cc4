/*
 * Drives a device-check, settings or courseware window through its public methods and checks what
 * it shows, stores and reports. Each test opens a window of a given type, then plays the part of
 * the check page: it hands the window a result and stores the same result in the app. Fake pages
 * and the stopTest callback write to one shared journal, so its order shows when pages are made
 * and destroyed. A counting delegate shows what the classroom is told. Tests hold windows in
 * QPointer because closing may delete them.
 */
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/Setting/QVSettingPage.h"
#include "Corvalo/Setting/Window/QVSettingListView.h"
#include "Corvalo/Setting/Window/QVSettingViewController.h"
#include "QVAppFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A check page that records being made and removed; the window is told its result by the test.
class FakeCheckPage : public QVSettingPage
{
public:
    // The journal is held by reference, so it must outlive the page. The entry uses m_name because
    // the parameter has already been moved from.
    FakeCheckPage(QString name, QStringList &journal) : m_name(std::move(name)), m_journal(journal)
    {
        m_journal.append(u"make "_s + m_name);
    }
    // Destruction is the only trace of a page being dropped, so a "stop" entry means the page is
    // really gone, not just hidden.
    ~FakeCheckPage() override { m_journal.append(u"stop "_s + m_name); }
    void setSettingDelegate(QObject *controller) override { delegate = controller; }
    QObject *delegate = nullptr;

private:
    QString m_name;
    QStringList &m_journal;
};

// Counts instead of flags, so that a second notification fails a test that expects exactly one.
struct Classroom : QVSettingViewControllerDelegate
{
    void reconnectALi() override { ++reconnects; }
    void showCourseware() override { ++coursewares; }
    int reconnects = 0, coursewares = 0;
};

QVWarningViewController *openWarning()
{
    // Hidden top-level widgets are listed too, so the visibility test keeps out a dialog that has
    // been dismissed but not yet deleted. Returns null when no warning is up.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *warning = qobject_cast<QVWarningViewController *>(widget); warning && warning->isVisible())
            return warning;
    return nullptr;
}

class SettingsWindowTest : public QVAppTest
{
protected:
    // Type 0 is the settings window, 1 the device check and 2 the courseware panel. The delegate
    // is set before the window is presented, so nothing that happens while it opens can miss it.
    QVSettingViewController *open(qint64 type)
    {
        QVSettingViewController::Services services;
        services.app = &app();
        services.stopTest = [this] { journal.append(u"stopTest"_s); };
        services.makePage = [this](const QString &name) -> QWidget * {
            // Returns before a page is built, so this name leaves no journal entry.
            if (name == u"NoSuchView"_s)
                return nullptr;
            return new FakeCheckPage(name, journal);
        };
        auto *window = new QVSettingViewController(type, services);
        window->setDelegate(&classroom);
        window->presentAsModalWindow(&presenter);
        return window;
    }

    // The journal and the delegate outlive the windows, which the presenter deletes.
    QStringList journal;
    Classroom classroom;
    QWidget presenter;
};

} // namespace

TEST_F(SettingsWindowTest, ItemListsAndTitles)
{
    for (const auto &[type, title, names] : std::vector<std::tuple<qint64, QString, QStringList>>{
             {0,
              u"设置"_s,
              {u"账号设置"_s, u"系统设置"_s, u"系统检测"_s, u"视频设置"_s, u"文件管理"_s, u"问卷调查"_s}},
             {1, u"设备检测"_s, {u"扬声器"_s, u"麦克风"_s, u"摄像头"_s}},
             {2, u"课件面板"_s, {u"我的课件"_s, u"资源库    "_s}}}) {
        // Both values differ from those expected after opening (1 and 0), so the checks below pass
        // only if opening the window writes them.
        app().setIsTestSpaker(0);
        app().setIsTestMIC(2);
        QPointer<QVSettingViewController> window = open(type);
        EXPECT_EQ(window->titleText()->text(), title);
        QStringList shown;
        for (const QVTestModel &item : window->itemArray())
            shown.append(item.name);
        // The match is exact, including the trailing spaces in the second courseware name.
        EXPECT_EQ(shown, names);
        EXPECT_EQ(app().isTestSpaker(), 1) << "every window resets the speaker result";
        EXPECT_EQ(app().isTestMIC(), 0);
        // The first row is the selected one on opening, and its image name is the item name plus a
        // suffix, for example 账号设置_开.
        EXPECT_EQ(window->tableView()->cell(0)->imageName(), names[0] + u"_开"_s);
        window->close();
    }
}

TEST_F(SettingsWindowTest, DeviceCheckRunsInTurnAndRejoinsOnce)
{
    QPointer<QVSettingViewController> window = open(1);
    EXPECT_EQ(journal, QStringList{u"make TestSpeakerView"_s});
    window->testSpeakerCompleteWithTestType(2);
    app().setIsTestSpaker(2);
    window->testMICCompleteWithTestType(3);
    app().setIsTestMIC(3);
    EXPECT_EQ(window->showRow(), 2);
    EXPECT_EQ(window->itemArray()[0].type, 2);
    EXPECT_EQ(window->itemArray()[1].type, 3);
    // Stored before the call, unlike the two results above, because the camera is the last check
    // and its completion brings up the complete view at once.
    app().setIsTestCamera(1);
    window->testCameraCompleteWithTestType(1);
    ASSERT_TRUE(window->completeView());
    EXPECT_FALSE(window->tableView()->isVisible());
    // The three texts follow the results given: 2 for the speaker reads as passed, 3 for the
    // microphone as abnormal, 1 for the camera as not checked.
    EXPECT_EQ(window->completeView()->speakerText()->text(), u"检测通过"_s);
    EXPECT_EQ(window->completeView()->MICText()->text(), u"有异常"_s);
    EXPECT_EQ(window->completeView()->cameraText()->text(), u"未检测"_s);
    // Each "stop" comes before the next "make", so two check pages never hold the devices
    // together, and stopTest follows once the last page is gone.
    EXPECT_EQ(journal, (QStringList{u"make TestSpeakerView"_s, u"stop TestSpeakerView"_s,
                                    u"make TestMICView"_s, u"stop TestMICView"_s, u"make TestCameraView"_s,
                                    u"stop TestCameraView"_s, u"stopTest"_s}));

    window->completeView()->OKAction();
    // The window may be hidden first and deleted later, so either state counts as closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 10000));
    EXPECT_EQ(classroom.reconnects, 1) << "finishing tells the classroom once";
}

TEST_F(SettingsWindowTest, RunningAgainRebuildsTheList)
{
    QPointer<QVSettingViewController> window = open(1);
    window->testSpeakerCompleteWithTestType(2);
    window->testMICCompleteWithTestType(2);
    window->testCameraCompleteWithTestType(2);
    // The complete view exists only because all three completions above have run.
    window->completeView()->againAction();
    EXPECT_EQ(window->showRow(), 0);
    QList<qint64> types;
    for (const QVTestModel &item : window->itemArray())
        types.append(item.type);
    // The speaker row is back to visited and the others to unvisited; the three results of 2 from
    // the first run are gone.
    EXPECT_EQ(types, (QList<qint64>{1, 0, 0}));
    EXPECT_EQ(app().isTestSpaker(), 1);
    EXPECT_EQ(app().isTestMIC(), 0);
    EXPECT_TRUE(window->tableView()->isVisible());
    EXPECT_EQ(journal.last(), u"make TestSpeakerView"_s);
    window->close();
}

TEST_F(SettingsWindowTest, ClosingMidCheckAsksFirst)
{
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        // Both passes share one delegate, and the first pass ends with a count of 1.
        classroom.reconnects = 0;
        QPointer<QVSettingViewController> window = open(1);
        // Moves to the microphone row, so that its page is running and has no result when the
        // window is closed.
        window->tableAction(1);
        window->close();
        QVWarningViewController *warning = openWarning();
        ASSERT_TRUE(warning);
        EXPECT_EQ(warning->titleMessage(), u"尚未完成检测"_s);
        EXPECT_EQ(warning->message(), u"可能影响上课效果，是否结束？"_s);
        EXPECT_TRUE(window->isVisible());
        // Drops the entries made so far, so that whatever is found below happened after the
        // question was answered.
        journal.clear();
        if (!confirm) {
            QPointer<QVWarningViewController> gone(warning);
            warning->cancelAction();
            // The dialog posts its block as it goes; an event posted after that runs after it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !gone; }, 10000));
            bool passed = false;
            QMetaObject::invokeMethod(
                qApp, [&passed] { passed = true; }, Qt::QueuedConnection);
            // Events posted with equal priority run in order, so once this flag is set the
            // dialog's block has had its turn. Without the wait, the checks below could pass
            // merely because nothing had run yet.
            ASSERT_TRUE(QTest::qWaitFor([&] { return passed; }, 10000));
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(classroom.reconnects, 0);
            EXPECT_TRUE(journal.isEmpty()) << "the page keeps running";
            window->testMICCompleteWithTestType(2);
            // The stored microphone result is what lets the next close go through without a
            // question.
            app().setIsTestMIC(2);
            window->close();
            EXPECT_EQ(classroom.reconnects, 1) << "with a microphone result it closes at once";
        } else {
            warning->confirmAction();
            // The dialog runs its block once it has gone.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 2000));
            EXPECT_EQ(classroom.reconnects, 1);
            EXPECT_TRUE(journal.contains(u"stopTest"_s));
            EXPECT_TRUE(journal.contains(u"stop TestMICView"_s)) << "the running check stops";
        }
    }
}

TEST_F(SettingsWindowTest, ClickingAheadMarksTheSkippedItem)
{
    QPointer<QVSettingViewController> window = open(1);
    window->tableAction(0);
    // The single entry is the speaker page made on opening; choosing row 0 again neither rebuilds
    // nor stops it.
    EXPECT_EQ(journal.size(), 1) << "the shown row changes nothing";
    window->tableAction(2);
    EXPECT_EQ(window->itemArray()[0].type, 1) << "the speaker row starts visited";
    EXPECT_EQ(window->itemArray()[1].type, 0) << "an item not clicked stays unvisited";
    EXPECT_EQ(window->itemArray()[2].type, 1);
    QVSettingCellView *speaker = window->tableView()->cell(0);
    // The speaker row was left without a result, so it gets the unavailable image and a red title.
    // The skipped microphone row keeps its plain "off" image, and the current row is "on".
    EXPECT_EQ(speaker->imageName(), u"扬声器_不可用"_s);
    EXPECT_EQ(speaker->titleLable()->styleSheet().contains(u"#ff0000"_s), true);
    EXPECT_EQ(window->tableView()->cell(1)->imageName(), u"麦克风_关"_s);
    EXPECT_EQ(window->tableView()->cell(2)->imageName(), u"摄像头_开"_s);
    // Gives the microphone a result so that closing does not raise the unfinished-check question.
    app().setIsTestMIC(2);
    window->close();
}

TEST_F(SettingsWindowTest, OtherWindowsTellNobodyAndCoursewareShows)
{
    QPointer<QVSettingViewController> settings = open(0);
    settings->close();
    EXPECT_EQ(classroom.reconnects, 0);
    QPointer<QVSettingViewController> panel = open(2);
    EXPECT_EQ(app().resourceType(), 0);
    panel->tableAction(1);
    // The resource type follows the row: 0 on opening, 1 after choosing the second row.
    EXPECT_EQ(app().resourceType(), 1) << "the courseware page finds its row";
    panel->addCoursewareComplete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel || !panel->isVisible(); }, 10000));
    EXPECT_EQ(classroom.coursewares, 1);
}

// The classroom window as the program makes it, on a desktop with a window manager and no compositor:
// where it opens, that it keeps its native window, and the camera question and the settings window
// seen on the screen and used with the mouse.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/Classroom/Panels/QVClassroomChatList.h"
#include "Corvalo/Classroom/Panels/QVClassroomSideListHost.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/Classroom/Panels/QVClassroomTeacherArea.h"
#include "Corvalo/Classroom/QVClassroomAssembly.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/QVClassroomWindowFactory.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/Setting/QVSettingsPageRegistry.h"
#include "Corvalo/Setting/QVSettingsProductionServices.h"
#include "Corvalo/Setting/TestCamera/TestCameraView.h"
#include "Corvalo/Setting/Window/QVSettingListView.h"
#include "Corvalo/Setting/Window/QVSettingViewController.h"
#include "Corvalo/Setting/Window/TestCompleteView.h"
#include "LessonCourseware.h"
#include "LessonScript.h"
#include "ScriptedLesson.h"
#include "thunderboltdynamicmac/ThunderSimulation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// cameraQuestion() compares a dialog's title with this text exactly, so another dialog of the same
// class does not pass for the question. A changed wording makes that wait run out.
const QString kCameraQuestion = u"老师需要你视频发言，是否同意打开摄像头？"_s;

// The screen's pixels under a window's client area, as the screen shows them.
QImage onScreen(const QWidget *window)
{
    // The picture is cut from the whole screen rather than rendered from the widget, so it also
    // holds whatever covers the window. geometry() leaves out the frame and is in desktop
    // coordinates for a top-level window; a child widget's geometry would point to the wrong
    // place.
    const QRect area = window->geometry();
    return window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Share of the picture's pixels that are near white and near black.
std::pair<double, double> lightAndDark(const QImage &picture)
{
    // Greys from 60 to 230 count as neither, so the two shares need not add up to 1.
    int light = 0, dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int grey = qGray(picture.pixel(x, y));
            light += grey > 230;
            dark += grey < 60;
        }
    }
    // A failed grab gives an empty picture; dividing by at least 1 then yields {0, 0}. The double
    // keeps the division from being cut to an integer: in a 200 by 100 picture a dark share of
    // 0.002 stands for 40 pixels.
    const double all = std::max(1, int(picture.width() * picture.height()));
    return {light / all, dark / all};
}

// The first and last rows of the picture that hold a pixel of the kind, or {-1, -1}.
template<typename Kind> std::pair<int, int> rowsWith(const QImage &picture, Kind kind)
{
    // Rows run from the top, so the first match fixes the first number and each later matching row
    // moves the second. Matches in rows 5, 6 and 9 give {5, 9}; gaps between them are not
    // reported.
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (kind(picture.pixelColor(x, y))) {
                rows = {rows.first < 0 ? y : rows.first, y};
                // One pixel is enough for a row; this leaves the column loop and the scan goes on
                // with the next row.
                break;
            }
    return rows;
}

// Distance of the window's frame centre from the centre of its screen's available area.
int offCentre(const QWidget *window)
{
    // The sum of the horizontal and vertical distances, measured with the frame included. The
    // tests allow 2, which leaves room for a pixel of rounding in each direction, as
    // QRect::center() works in whole pixels.
    return (window->frameGeometry().center() - window->screen()->availableGeometry().center())
        .manhattanLength();
}

// Tests call showClassroom() first, then feed script lines through play() and wait for their
// effect on the window, the app state or the messages received. The other helpers read m_window
// and depend on that first call.
class ClassroomDesktop : public ScriptedClassroomTest
{
protected:
    void TearDown() override
    {
        // The window was made from the base fixture's parts() and *m_av, so it goes before the
        // base tears down. If it is already gone the pointer is null and the delete does nothing.
        delete m_window.data();
        ScriptedClassroomTest::TearDown();
    }

    // The classroom window from the program's window factory, shown and mapped.
    QVWindow &showClassroom()
    {
        enterClassroom();
        m_window = qobject_cast<QVWindow *>(QVMakeClassroomWindow(parts(), *m_av));
        m_window->show();
        // Screen grabs and mouse clicks need a mapped window. EXPECT is used because ASSERT cannot
        // return from a function that has a return value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        return *m_window;
    }
    QVClassroomViewController &classroom()
    {
        return *qobject_cast<QVClassroomViewController *>(m_window->contentController());
    }

    void play(const QString &line)
    {
        // A line must parse to exactly one step. A failed assertion here leaves play() but not the
        // calling test, which runs on to its next check.
        const auto steps = school::parseLessonScript(line);
        ASSERT_TRUE(steps && steps->size() == 1) << line.toStdString();
        m_perform(steps->first(), kStudent);
    }

    // The camera question once it is mapped and framed.
    QVWarningViewController *cameraQuestion()
    {
        // The result is null if no question came before the wait ran out, so callers assert it
        // before use.
        QVWarningViewController *question = nullptr;
        waitFor([&] {
            question = classroom().warningVC();
            // The order of the tests matters: a widget may have no windowHandle() until it has
            // been shown, so visibility is checked before the handle is used.
            return question && question->isVisible() && question->windowHandle()->isExposed() &&
                   question->titleMessage() == kCameraQuestion;
        });
        return question;
    }

    int sentCameraOpenings() const
    {
        // Counts over all the records returned for the command, not since the last call: the
        // camera test expects 0 after the question is closed and 1 after it is accepted. A record
        // without notifyType reads as 0 and is not counted.
        int count = 0;
        for (const auto &record : m_messaging->receivedCommand(101))
            count += record.json.value(u"notifyType"_s).toInt() == 24;
        return count;
    }

    QPointer<QVWindow> m_window;
};

TEST_F(ClassroomDesktop, OpensCentredAndKeepsItsNativeWindowWhenHtmlCoursewareShows)
{
    QVWindow &window = showClassroom();
    // The window manager places the window in its own time, so the position is polled instead of
    // read once.
    ASSERT_TRUE(waitFor([&] { return offCentre(&window) <= 2; })) << offCentre(&window);
    // Qt can replace a shown top-level's native window when a child needs another kind of surface,
    // as web and GPU-drawn views may. A changed id after the page loads would show that this
    // happened.
    const WId native = window.winId();

    play(u"0 web lesson-web /courseware/lesson-web.zip /courseware/lesson-web/web/index.html"_s);
    // The title comes from the loaded page, so the wait ends when the page is really there and not
    // merely when the view was created. Loading gets a longer limit of 15 seconds.
    ASSERT_TRUE(waitFor(
        [&] { return dynamic_cast<QVShowView *>(classroom().stage())->webView()->title() == u"水果"_s; },
        15000));
    // One pass of the event loop lets work posted by the page's arrival run before the window's id
    // and position are compared.
    QTest::qWait(0);
    EXPECT_EQ(window.winId(), native);
    EXPECT_LE(offCentre(&window), 2);
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()));
}

TEST_F(ClassroomDesktop, TheCameraQuestionShowsOnScreenModalToTheClassroom)
{
    QVWindow &window = showClassroom();
    const WId native = window.winId();
    play(u"0 start"_s);
    play(u"0 mode 2"_s);
    play(u"0 upmic student"_s);
    // The effect of the script lines is waited for, so that the invitation reaches a student who
    // is already in this speaking state.
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 4; }));

    // Closing its window counts as cancelling: no camera, the setting unchanged.
    const bool autoOpen = m_app->autoOpenCamera();
    play(u"0 invitecamera student"_s);
    // A QPointer turns null when the dialog is destroyed, which is how the test later sees that
    // closing also deletes it.
    QPointer<QVWarningViewController> question = cameraQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->windowTitle(), u"晴川网校"_s);
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_EQ(question->parentWidget(), &window);
    ASSERT_TRUE(waitFor([&] { return offCentre(question) <= 2; })) << offCentre(question);
    // Painted on the screen: mostly white, with the question's text in it, not a black box.
    ASSERT_TRUE(waitFor([&] {
        const auto [light, dark] = lightAndDark(onScreen(question));
        return light > 0.5 && dark > 0.002;
    })) << lightAndDark(onScreen(question)).first;
    question->close();
    ASSERT_TRUE(waitFor([&] { return !question; }));
    // Zero openings proves something only once earlier writes have gone through; without this wait
    // a message still on its way would pass unnoticed.
    ASSERT_TRUE(waitForEarlierWrites());
    EXPECT_EQ(sentCameraOpenings(), 0);
    EXPECT_EQ(m_app->autoOpenCamera(), autoOpen);

    // Agreeing by a click on "同意" opens the camera.
    play(u"0 invitecamera student"_s);
    // The first dialog has been destroyed, so this is a new one and its buttons must be taken from
    // it.
    question = cameraQuestion();
    ASSERT_TRUE(question);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sentCameraOpenings() == 1; }));
    EXPECT_FALSE(question);
    EXPECT_EQ(window.winId(), native);
}

TEST_F(ClassroomDesktop, TheSettingsWindowAndTheServerNodeListShowOnScreen)
{
    // The pages' services are registered before the settings window is opened, as it shows its
    // pages from the start.
    registerSettingsPages(QVProductionSettingsPageServices, QVProductionCameraServices);
    QVWindow &window = showClassroom();
    QPointer<QVSettingViewController> settings = QVOpenClassroomSettings(classroom(), 0, *m_av);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    EXPECT_EQ(settings->windowTitle(), u"设置"_s);
    EXPECT_EQ(settings->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(waitFor([&] { return offCentre(settings) <= 2; })) << offCentre(settings);
    EXPECT_TRUE(settings->screen()->availableGeometry().contains(settings->frameGeometry()));

    // The system settings page's server nodes: the list pops up painted, over the settings window.
    settings->tableAction(1);
    // This takes the first combo box found anywhere below the settings window, so the page with
    // the node list has to be the one shown by now.
    auto *nodes = settings->findChild<QComboBox *>();
    ASSERT_TRUE(nodes);
    ASSERT_GT(nodes->count(), 1);
    nodes->showPopup();
    // A combo box shows its list in a top-level popup of its own; window() climbs from the view to
    // that popup, whose geometry onScreen() needs.
    QWidget *list = nodes->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_TRUE(waitFor([&] { return lightAndDark(onScreen(list)).first > 0.5; }))
        << lightAndDark(onScreen(list)).first;
    nodes->hidePopup();
    settings->close();
    ASSERT_TRUE(waitFor([&] { return !settings; }));
    EXPECT_TRUE(window.isVisible());
}

// Whether the screen shows the shown row's blue bar at the left edge of the list's row.
bool barOnScreen(const QVSettingListView *list, int row)
{
    const QVSettingCellView *cell = list->cell(row);
    // One pixel is sampled, in the first column at half the row's height: for a row 40 high that
    // is (0, 20). The colour must match exactly.
    const QPoint at = cell->mapToGlobal(QPoint(0, cell->height() / 2));
    return list->screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0) ==
           QColor(0x1e, 0x93, 0xfa);
}

TEST_F(ClassroomDesktop, AClickOnASettingsRowShowsItsPageAndMarksTheRow)
{
    registerSettingsPages(QVProductionSettingsPageServices, QVProductionCameraServices);
    showClassroom();
    QPointer<QVSettingViewController> settings = QVOpenClassroomSettings(classroom(), 0, *m_av);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    QVSettingListView *list = settings->tableView();
    ASSERT_TRUE(waitFor([&] { return barOnScreen(list, 0); }));
    // The row expected to be current before each click; it starts at 0, whose bar has just been
    // seen, and follows the loop.
    int shown = 0;
    // The second click on row 4 is the case of clicking the row already shown; the others change
    // the page, the last going back to row 0.
    const std::pair<int, const char *> clicks[] = {{2, "SystemInfoView"},
                                                   {4, "DocumentManagementView"},
                                                   {4, "DocumentManagementView"},
                                                   {0, "AccountView"}};
    for (const auto &[row, page] : clicks) {
        SCOPED_TRACE(row);
        // If the old page is deleted this becomes null, so a new page created at the same address
        // cannot be mistaken for it. The old cell is held the same way.
        const QPointer<QWidget> before = settings->shownPage();
        const QPointer<QVSettingCellView> cell = list->cell(row);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        ASSERT_TRUE(settings);
        // The row outlives its own click; a reload's old rows go once it is over.
        ASSERT_TRUE(cell);
        if (row == shown)
            EXPECT_EQ(list->cell(row), cell.data()) << "no reload";
        else
            EXPECT_TRUE(waitFor([&] { return cell.isNull(); }));
        EXPECT_EQ(settings->showRow(), row);
        ASSERT_TRUE(settings->shownPage());
        EXPECT_STREQ(settings->shownPage()->metaObject()->className(), page);
        // Both sides are true for the repeated click on row 4 and false for the others: going from
        // 0 to 2 must give another page object.
        EXPECT_EQ(settings->shownPage() == before, row == shown) << "the shown row's click changes nothing";
        // The new row must have gained its bar and the old one lost it. For a repeated click the
        // old row is the same row, so the second half is left out.
        EXPECT_TRUE(
            waitFor([&] { return barOnScreen(list, row) && (row == shown || !barOnScreen(list, shown)); }));
        shown = row;
    }
    settings->close();
    ASSERT_TRUE(waitFor([&] { return !settings; }));
}

TEST_F(ClassroomDesktop, FinishingTheDeviceCheckAfterSkippingTheMicrophoneClosesWithoutAsking)
{
    // The camera page gets the production services with the fixture's own app and media objects
    // put in, so the check acts on the session that the test observes.
    registerSettingsPages(QVProductionSettingsPageServices, [this] {
        TestCameraView::Services camera = QVProductionCameraServices();
        camera.app = m_app.get();
        camera.av = m_av.get();
        return camera;
    });
    QVWindow &window = showClassroom();
    QVCustomChangeImageButton *test = classroom().testButton();
    const auto entries = [](const QString &call) {
        return ThunderSimulation::journal().entriesStartingWith(call).size();
    };
    // The first join has to be in the journal before the check opens, or the later counts of one
    // leave and two joins would have no fixed starting point.
    ASSERT_TRUE(waitFor([&] { return test->isVisible() && entries(u"joinRoom"_s) == 1; }));
    QTest::mouseClick(test, Qt::LeftButton, {}, test->rect().center());
    // Looked up right after the click without waiting, so the click handler itself must create the
    // window as a child of the classroom window.
    QPointer<QVSettingViewController> check = window.findChild<QVSettingViewController *>();
    ASSERT_TRUE(check);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(check));
    EXPECT_EQ(entries(u"leaveRoom"_s), 1) << "the check leaves the media room";

    // Straight from the speaker to the camera row, past the microphone, and the camera skipped.
    QVSettingCellView *cameraRow = check->tableView()->cell(2);
    QTest::mouseClick(cameraRow, Qt::LeftButton, {}, cameraRow->rect().center());
    auto *camera = qobject_cast<TestCameraView *>(check->shownPage());
    ASSERT_TRUE(camera);
    QVTextButton *skip = camera->skipDetectionButton();
    ASSERT_TRUE(waitFor([&] { return skip->isVisible(); }));
    QTest::mouseClick(skip, Qt::LeftButton, {}, skip->rect().center());
    ASSERT_TRUE(waitFor([&] { return check->completeView() != nullptr; }));
    EXPECT_EQ(check->completeView()->MICText()->text(), u"未检测"_s);
    // The button is found by its label; done stays null if no button carries it, which the
    // assertion below catches.
    QPushButton *done = nullptr;
    for (QPushButton *button : check->completeView()->findChildren<QPushButton *>())
        if (button->text() == u"完成"_s)
            done = button;
    ASSERT_TRUE(done);
    ASSERT_TRUE(waitFor([&] { return lightAndDark(onScreen(check)).first > 0.5; }));

    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    ASSERT_TRUE(waitFor([&] { return !check; }));
    // A question would be a top-level window of its own, so all of them are searched. A hidden
    // warning object is accepted; a visible one fails and reports its title.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *warning = qobject_cast<QVWarningViewController *>(top))
            EXPECT_FALSE(warning->isVisible()) << warning->titleMessage().toStdString();
    EXPECT_EQ(entries(u"joinRoom"_s), 2) << "the end rejoins the media room once";
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ClassroomDesktop, AtItsMinimumSizeNoControlOfTheRightColumnIsCut)
{
    QVWindow &window = showClassroom();
    play(u"0 start"_s);
    play(u"0 mode 1"_s);
    play(u"0 upmic student"_s);
    // The student has to be in the second video slot first, so that the controls belonging to a
    // speaker are shown when they are measured.
    ASSERT_TRUE(waitFor([&] { return classroom().session().videoModel2()->uid() == kStudent; }));
    // The size asked for is meant to lie below the minimum; Qt raises it, and the wait confirms
    // that the window ended at its minimum.
    window.resize(QSize(640, 400));
    ASSERT_TRUE(waitFor([&] { return window.size() == window.minimumSize(); }))
        << window.width() << "x" << window.height() << " " << window.minimumWidth() << "x"
        << window.minimumHeight();
    const QSize visible = window.screen()->availableGeometry().size();
    EXPECT_LE(window.minimumHeight(), visible.height());
    EXPECT_LE(window.minimumWidth(), visible.width());
    for (QWidget *area : {static_cast<QWidget *>(classroom().teacherArea()),
                          static_cast<QWidget *>(classroom().speakingArea()),
                          static_cast<QWidget *>(classroom().sideListHost())}) {
        for (QWidget *control : area->findChildren<QWidget *>()) {
            // Hidden controls take no space that matters. isVisibleTo(area) judges visibility
            // relative to the area, whatever happens above it. The direct children of an item view
            // are skipped, while the view itself is still measured.
            if (!control->isVisibleTo(area) || !control->parentWidget()->isVisibleTo(area) ||
                qobject_cast<QAbstractItemView *>(control->parentWidget()))
                continue;
            // The control's rectangle in the area's coordinates, however deep it is nested. In an
            // area 200 high, a control at y 180 with height 30 ends at 210 and fails.
            const QRect inArea(control->mapTo(area, QPoint()), control->size());
            EXPECT_TRUE(area->rect().contains(inArea))
                << control->metaObject()->className() << " " << control->objectName().toStdString() << " at "
                << inArea.y() << "+" << inArea.height() << " in " << area->metaObject()->className() << " "
                << area->height();
        }
    }
}

TEST_F(ClassroomDesktop, TheFlowerRowShowsItsWholeTextWithTheFlowerOnItsLine)
{
    QVWindow &window = showClassroom();
    play(u"0 start"_s);
    auto *chat = dynamic_cast<QVClassroomChatList *>(classroom().sideListHost()->panel());
    ASSERT_TRUE(chat);
    // The old count is also the index of the row to come: with 5 rows before, the wait is for 6
    // and the new row is number 5.
    const int rowsBefore = chat->model().rowCount();
    play(u"0 flower 10002"_s);
    ASSERT_TRUE(waitFor([&] { return chat->model().rowCount() == rowsBefore + 1; }));
    ASSERT_EQ(chat->model().message(rowsBefore)->msgType, 8);
    QVSideTableView *table = chat->tableView();
    table->scrollToRow(rowsBefore);
    // The row is scrolled to and laid out at once, so that the cell asked for next belongs to the
    // current layout.
    table->layoutNow();
    auto *cell = qobject_cast<QVChannelUserCellView *>(table->cellForRow(rowsBefore));
    ASSERT_TRUE(cell);
    QLabel *announcement = cell->giftContentLabel();
    ASSERT_TRUE(waitFor([&] { return announcement->isVisible(); }));

    // The window's picture of the announcement: grey and black text, the coloured flower.
    const auto text = [](const QColor &c) {
        // Dark enough and nearly without colour: (102, 102, 102) passes, while (30, 147, 250)
        // fails on the distance between its channels.
        return c.red() < 160 && std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 16;
    };
    const auto flower = [](const QColor &c) { return c.hsvSaturation() > 100 && c.value() > 60; };
    // Grabbing from the window and not from the label includes the background that its parents
    // paint, which the margins are measured against.
    const QImage picture =
        window.grab(QRect(announcement->mapTo(&window, QPoint(0, 0)), announcement->size())).toImage();
    const auto [textTop, textBottom] = rowsWith(picture, text);
    const auto [flowerTop, flowerBottom] = rowsWith(picture, flower);
    ASSERT_GE(textTop, 0);
    ASSERT_GE(flowerTop, 0);
    // Whole, with room above and below it inside the rounded background.
    EXPECT_GE(textTop, 3) << textTop << ".." << textBottom << " in " << picture.height();
    // At least three rows stay free below the text: in a picture 30 high the last row is 29, so
    // the text may reach row 26.
    EXPECT_LE(textBottom, picture.height() - 4)
        << textTop << ".." << textBottom << " in " << picture.height();
    // The flower stands on the text's line, not above it.
    EXPECT_LE(std::abs((flowerTop + flowerBottom) - (textTop + textBottom)), 6)
        << "flower " << flowerTop << ".." << flowerBottom << ", text " << textTop << ".." << textBottom;
}

} // namespace

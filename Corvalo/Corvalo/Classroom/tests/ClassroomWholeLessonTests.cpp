// The whole lesson of tools/school/lessons/first-lesson.txt against the classroom window, one
// step at a time at no delay: each teacher step is performed by the stand-in's lesson player, the
// student's own actions come between them, and each step is checked on the window's widgets and
// in the stand-in's records. CORVALO_CLASSROOM_SHOTS names a folder for pictures of the main steps.
#include "ClassroomWindowFixture.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"
#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Panels/QVClassroomChatList.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/Classroom/Quiz/QVOptionView.h"
#include "Corvalo/Classroom/Quiz/QVTestPaperViewController.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVAnimationView/QVAnimationView.h"
#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVVideoView/QVVideoView.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "LessonCourseware.h"
#include "LessonScript.h"
#include "LocalMedia/LocalDevices.h"
#include "LogCapture.h"
#include "ScriptedLesson.h"
#include "thunderboltdynamicmac/ThunderSimulation.h"

#include <QBuffer>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;

// The run command's lesson, then what interrupts a lesson: the server drops the student's link and
// the account signs in elsewhere.
const QString kScript = QStringLiteral(CORVALO_SOURCE_DIR "/tools/school/lessons/first-lesson.txt");
const QString kInterruptions = QStringLiteral("0 droplink student\n0 elsewhere student\n");

class ClassroomWholeLesson : public ScriptedClassroomTest
{
protected:
    void SetUp() override
    {
        ScriptedClassroomTest::SetUp();
        QFile file(kScript);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const auto steps = school::parseLessonScript(QString::fromUtf8(file.readAll()), &error);
        ASSERT_TRUE(steps) << error.toStdString();
        const auto interruptions = school::parseLessonScript(kInterruptions, &error);
        ASSERT_TRUE(interruptions) << error.toStdString();
        m_steps = *steps + *interruptions;
    }

    // Performs the script's next step, which must be that action.
    const school::LessonStep &step(const QString &action)
    {
        static const school::LessonStep none;
        if (m_next >= m_steps.size()) {
            ADD_FAILURE() << "the script ends before " << action.toStdString();
            return none;
        }
        const school::LessonStep &next = m_steps.at(m_next);
        EXPECT_EQ(next.action, action) << "step " << m_next + 1;
        m_perform(next, kStudent);
        ++m_next;
        return next;
    }

    // A teacher's chat line shows as the chat's last row.
    void chatStep()
    {
        const QString body = step(u"chat"_s).text;
        ASSERT_TRUE(waitFor([&] {
            const int rows = chat()->model().rowCount();
            return rows > 0 && chat()->model().message(rows - 1)->content->body == body;
        })) << body.toStdString();
    }

    // The notify types of the classroom commands the user's client sent, in order.
    QList<int> sentCommands() const
    {
        QList<int> types;
        for (const auto &record : m_messaging->receivedCommand(101))
            types.append(record.json.value(u"notifyType"_s).toInt());
        return types;
    }
    bool sent(int notifyType) const { return sentCommands().contains(notifyType); }
    bool sentOnce(int notifyType)
    {
        return waitFor([&] { return sentCommands().count(notifyType) == 1; });
    }

    QStringList filesAsked() const
    {
        QStringList paths;
        for (const auto &request : m_school->requests(u"/files"_s))
            paths.append(request.path);
        return paths;
    }

    QString speakButton() { return controller().speakingArea()->speakButton()->speakTitle(); }
    QString online() { return chat()->onlineButton()->text(); }
    QVClassroomChatList *chat()
    {
        return dynamic_cast<QVClassroomChatList *>(controller().sideListHost()->panel());
    }
    QVShowView *stage() { return dynamic_cast<QVShowView *>(controller().stage()); }
    QVMember member(const QString &openID) { return m_app->getUserWithOpenID(openID, m_app->liveUsers()); }
    QVTestPaperViewController *quizWindow()
    {
        auto *quiz = controller().findChild<QVTestPaperViewController *>();
        return quiz && quiz->isVisible() ? quiz : nullptr;
    }

    // The camera question of the run command's lesson with the teacher enlarging the student's
    // video while it is open; the student agrees or closes the question. Nothing of the camera shows
    // before the student agrees: neither the kit's preview nor the stage's video area.
    void enlargeWhileTheCameraQuestionIsOpen(bool agrees)
    {
        LocalMedia::LocalDevices::setSyntheticCameraEnabled(true);
        const auto noCamera = qScopeGuard([] { LocalMedia::LocalDevices::setSyntheticCameraEnabled(false); });
        // The small tile's re-show after a shrink comes at once, so that a camera it would start shows
        // by the next turn of the event loop.
        QVTimings timings = QVTimings::current();
        timings.smallTileReshow = std::chrono::milliseconds(0);
        QVTimings::replace(timings);
        const auto realTimings = qScopeGuard([] { QVTimings::reset(); });
        QString error;
        const auto steps = school::parseLessonScript(
            u"0 start\n0 mode 1\n0 upmic student\n0 mode 2\n0 camera on\n0 invitecamera student\n"
            u"0 enlarge student\n0 shrink student\n"_s,
            &error);
        ASSERT_TRUE(steps) << error.toStdString();
        m_steps = *steps;
        enterClassroom();
        QVClassroomViewController &window = openWindow();
        ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
        step(u"start"_s);
        ASSERT_TRUE(waitFor([&] { return speakButton() == u"可举手"_s; }));
        step(u"mode"_s);
        ASSERT_TRUE(window.speakingArea()->speakButton()->sendAction());
        ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 3; }));
        step(u"upmic"_s);
        ASSERT_TRUE(waitFor([&] { return speakButton() == u"正在上麦"_s; }));
        step(u"mode"_s);
        ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"2"_s; }));
        step(u"camera"_s);
        ASSERT_TRUE(waitFor([&] { return member(kTeacher)->camState == 1; }));
        // The teacher speaks too and is listed first; the speaker tile is the student's, under the
        // student's own name.
        QVVideoView *tile = window.speakingArea()->videoView2();
        EXPECT_EQ(window.speakingArea()->speakLable()->text(), u"正在发言( 2 )"_s);
        EXPECT_EQ(m_app->speakUsers().at(0)->openID, kTeacher);
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->openID(), kStudent);
        EXPECT_EQ(tile->name()->text(), member(kStudent)->realName());
        EXPECT_EQ(window.session().videoModel2()->uid(), tile->openID()) << "the name of the video shown";
        step(u"invitecamera"_s);
        ASSERT_TRUE(waitFor([&] { return window.warningVC() && window.warningVC()->isVisible(); }));
        const auto previews = [] {
            return ThunderSimulation::journal().entriesStartingWith(u"startVideoPreview"_s).size();
        };
        // A point of the stage away from its texts: the waiting look's white until a video shows.
        const auto stagePoint = [&] {
            const QImage picture = stage()->grab().toImage();
            return picture.pixelColor(picture.width() / 4, picture.height() / 4);
        };
        const QColor waiting = stagePoint();

        step(u"enlarge"_s);
        ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->maximizeUserID == kStudent; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(previews(), 0);
        EXPECT_FALSE(stage()->backgroundView()->isVisible());
        EXPECT_EQ(stagePoint(), waiting);
        shoot(agrees ? u"camera-question-enlarged-before-agreeing"_s : u"camera-question-enlarged"_s);

        if (agrees) {
            // Agreed, the camera opens and the enlargement asked for meanwhile shows on the stage.
            window.warningVC()->confirmAction();
            ASSERT_TRUE(waitFor([&] { return member(kStudent)->camState == 1; }));
            EXPECT_GE(previews(), 1);
            EXPECT_TRUE(stage()->backgroundView()->isVisible());
            EXPECT_TRUE(waitFor([&] { return stagePoint() != waiting; }));
            shoot(u"camera-question-agreed-enlarged"_s);
            step(u"shrink"_s);
            ASSERT_TRUE(waitFor([&] { return window.session().videoModel3()->uid().isEmpty(); }));
            EXPECT_FALSE(stage()->backgroundView()->isVisible());
            return;
        }
        // Closed, the question counts as cancelled: the shrink puts the student back in the tile and
        // still no camera starts.
        window.warningVC()->close();
        step(u"shrink"_s);
        ASSERT_TRUE(waitFor([&] { return window.session().videoModel3()->uid().isEmpty(); }));
        EXPECT_EQ(window.session().videoModel2()->uid(), kStudent);
        QCoreApplication::processEvents(); // past the shrink's re-show of the tile
        EXPECT_EQ(previews(), 0);
        EXPECT_FALSE(sent(24));
        EXPECT_EQ(stagePoint(), waiting);
    }
    QList<school::LessonStep> m_steps;
    qsizetype m_next = 0;
    FakeReachability m_reachability;
    Journal m_journal;
    FakeSystem m_system{m_journal};
};

TEST_F(ClassroomWholeLesson, AnEnlargementBeforeTheStudentAgreesShowsTheCameraOnlyOnceAgreed)
{
    enlargeWhileTheCameraQuestionIsOpen(true);
}

TEST_F(ClassroomWholeLesson, AnEnlargementOfAStudentWhoClosesTheQuestionNeverShowsTheCamera)
{
    enlargeWhileTheCameraQuestionIsOpen(false);
}

TEST_F(ClassroomWholeLesson, TheScriptedLessonPlaysFromEntryToTheForcedLogOff)
{
    // Every picture the windows ask for on the way exists.
    LogCapture log(100000);
    // Entry and check-in; the media join connects the whiteboard link.
    enterClassroom();
    QVClassroomViewController &window = openWindow([&](const QVClassroomServices &real) {
        QVClassroomTimings timings = real.timings;
        timings.lossEnd = 30s; // the network comes back long before the end-of-lesson check
        return QVClassroomServices{real.im,  real.ppt,       real.av,    real.requests,
                                   m_system, m_reachability, real.sleep, timings};
    });
    QVInstallClassroomControls(window, *m_av);
    ASSERT_TRUE(waitForRoute(u"/rest/v1/channel/userState/{id}"_s, 1));
    ASSERT_TRUE(waitFor([&] { return window.userStateButton()->text() == u" 已报到"_s; }));
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    ASSERT_TRUE(waitFor([&] { return m_whiteboard->joinedUsers().contains(kStudent); }));
    EXPECT_TRUE(m_av->hasThunderEngine());
    EXPECT_EQ(m_messaging->receivedCommand(7).value(0).json.value(u"group_id"_s).toVariant().toString(),
              kChannel);
    EXPECT_EQ(online(), u"在线 (3)"_s);
    shoot(u"lesson-01-entered"_s);

    // The lesson starts; two more students arrive, their records read from the school.
    const int channelReads = int(m_school->requests(u"/rest/v1/channel/{id}"_s).size());
    step(u"start"_s);
    ASSERT_TRUE(waitForRoute(u"/rest/v1/channel/{id}"_s, channelReads + 1));
    ASSERT_TRUE(waitFor([&] { return speakButton() == u"可举手"_s; }));
    step(u"mode"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"1"_s; }));
    chatStep();
    step(u"arrive"_s);
    ASSERT_TRUE(waitFor([&] { return online() == u"在线 (4)"_s; }));
    step(u"arrive"_s);
    ASSERT_TRUE(waitFor([&] { return online() == u"在线 (5)"_s; }));
    EXPECT_EQ(member(u"10004"_s)->realName(), u"赵同学"_s);
    EXPECT_EQ(m_school->requests(u"/rest/v1/channel/channelUser/{openId}"_s).size(), 2);

    // Page courseware: the package is downloaded from the school, its page shown, lines drawn.
    step(u"pages"_s);
    ASSERT_TRUE(waitFor([&] { return stage()->pptView()->hasImageLayer(); }, 10000));
    EXPECT_EQ(stage()->type(), 1);
    EXPECT_TRUE(stage()->pptView()->isVisible());
    EXPECT_EQ(stage()->pptView()->imageSize(), QSizeF(1600, 900));
    EXPECT_EQ(filesAsked(), QStringList{u"/courseware/lesson-pages.zip"_s});
    chatStep();
    const auto lines = [&] {
        const QVDrawView *draw = stage()->pptView()->drawView();
        return draw && draw->model() ? int(draw->model()->messageBody->cmdSet()->cmdDrawLineArray.size())
                                     : -1;
    };
    step(u"stroke"_s);
    ASSERT_TRUE(waitFor([&] { return lines() == 1; }));
    step(u"stroke"_s);
    ASSERT_TRUE(waitFor([&] { return lines() == 2 && !stage()->pptView()->drawView()->bitmap().isNull(); }));
    EXPECT_EQ(stage()->pptView()->drawView()->model()->messageBody->cmdSet()->cmdDrawLineArray.at(1)->color,
              u"blue"_s);
    // The red line crosses the page's middle: its pixels are on the window.
    const QImage picture = stage()->grab().toImage();
    const QRectF page = stage()->pptView()->imageFrame();
    int red = 0;
    for (int x = int(page.left()); x < int(page.right()); ++x) {
        const QColor colour = picture.pixelColor(x, int(page.top() + page.height() * 290 / 900));
        red += colour.red() > 200 && colour.blue() < 100 ? 1 : 0;
    }
    EXPECT_GT(red, 0);
    shoot(u"lesson-04-page-courseware"_s);

    // The student raises a hand; the teacher takes the student on the microphone.
    ASSERT_TRUE(window.speakingArea()->speakButton()->sendAction());
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 3; }));
    EXPECT_TRUE(sent(5));
    EXPECT_TRUE(speakButton().startsWith(u"第"_s));
    step(u"upmic"_s);
    ASSERT_TRUE(waitFor([&] { return speakButton() == u"正在上麦"_s; }));
    EXPECT_EQ(m_app->speakType(), 4);
    ASSERT_TRUE(sentOnce(10)); // the client announces its open microphone
    EXPECT_EQ(window.session().videoModel2()->uid(), kStudent);

    // Video mode; the teacher's camera; the teacher asks for the student's camera and gets it.
    step(u"mode"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"2"_s; }));
    EXPECT_EQ(m_app->speakType(), 4);
    step(u"camera"_s);
    ASSERT_TRUE(waitFor([&] { return member(kTeacher)->camState == 1; }));
    step(u"invitecamera"_s);
    ASSERT_TRUE(waitFor([&] {
        return window.warningVC() &&
               window.warningVC()->titleMessage() == u"老师需要你视频发言，是否同意打开摄像头？"_s;
    }));
    shoot(u"lesson-02-camera-question"_s, window.warningVC());
    window.warningVC()->confirmAction();
    ASSERT_TRUE(sentOnce(24));
    ASSERT_TRUE(waitFor([&] { return member(kStudent)->camState == 1; }));

    // Enlarge and shrink the student's video.
    step(u"enlarge"_s);
    ASSERT_TRUE(waitFor([&] { return window.session().videoModel3()->uid() == kStudent; }));
    EXPECT_EQ(m_app->channelInfo()->videoSize, 2);
    EXPECT_TRUE(stage()->backgroundView()->isVisible());
    shoot(u"lesson-03-enlarged"_s);
    step(u"shrink"_s);
    ASSERT_TRUE(waitFor([&] { return window.session().videoModel3()->uid().isEmpty(); }));
    EXPECT_EQ(m_app->channelInfo()->videoSize, 1);
    EXPECT_EQ(window.session().videoModel2()->uid(), kStudent);

    // Ban and unban: the private command is relayed to everyone by the student's client.
    step(u"banmic"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 6; }));
    EXPECT_EQ(speakButton(), u"老师禁麦"_s);
    ASSERT_TRUE(sentOnce(12));
    // Allowed again, the microphone stays closed until the student opens it.
    step(u"unbanmic"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 5; }));
    ASSERT_TRUE(sentOnce(13));
    EXPECT_EQ(member(kStudent)->banState, 2);

    // The teacher turns to the package's second page: its lines are cleared, then one is drawn.
    step(u"page"_s);
    ASSERT_TRUE(waitFor([&] { return stage()->pptView()->imageSize() == QSizeF(800, 600); }));
    ASSERT_TRUE(waitFor([&] { return lines() == 0; }));
    step(u"stroke"_s);
    ASSERT_TRUE(waitFor([&] { return lines() == 1; }));
    EXPECT_EQ(filesAsked(), QStringList{u"/courseware/lesson-pages.zip"_s})
        << "the package is downloaded once";

    // HTML courseware: its package and start page come from the school and the page runs.
    const QString startPage = u"https://"_s + m_https + u"/courseware/lesson-web/web/index.html"_s;
    step(u"web"_s);
    ASSERT_TRUE(
        waitFor([&] { return filesAsked().contains(u"/courseware/lesson-web/web/js/lesson.js"_s); }, 15000))
        << filesAsked().join(u' ').toStdString();
    EXPECT_EQ(stage()->type(), 3);
    EXPECT_TRUE(stage()->webView()->isVisible());
    EXPECT_FALSE(stage()->pptView()->isVisible());
    EXPECT_EQ(stage()->webView()->url(), startPage);
    EXPECT_EQ(m_app->coursewareID(), u"lesson-web"_s);
    EXPECT_TRUE(filesAsked().contains(u"/courseware/lesson-web.zip"_s));
    ASSERT_TRUE(waitFor([&] { return stage()->webView()->title() == u"水果"_s; }, 10000));
    ASSERT_TRUE(waitFor([&] { return stage()->coursewareModel() != nullptr; }));
    EXPECT_EQ(stage()->coursewareModel()->ppt_cmd, PPTModel::kSingleMessage);
    shoot(u"lesson-05-html-courseware"_s);

    // The student sends a picture: it goes to the object storage, then out as a chat picture.
    chatStep();
    QTemporaryDir files;
    QImage photo(320, 200, QImage::Format_RGB32);
    photo.fill(QColor(0xd0, 0x30, 0x30));
    const QString photoPath = files.filePath(u"apple.png"_s);
    ASSERT_TRUE(photo.save(photoPath));
    QFile photoFile(photoPath);
    ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly));
    const QByteArray photoBytes = photoFile.readAll();
    chat()->composer()->selectImageAction();
    ASSERT_NE(chat()->composer()->openPanel(), nullptr);
    emit chat()->composer()->openPanel()->fileSelected(photoPath);
    chat()->composer()->openPanel()->close();
    ASSERT_TRUE(waitForRoute(u"/#storage"_s, 1));
    QString key;
    ASSERT_TRUE(waitFor([&] {
        for (const auto &frame : m_messaging->receivedCommand(11)) {
            if (frame.json.value(u"msgType"_s).toInteger() == 1)
                key = QJsonDocument::fromJson(frame.json.value(u"content"_s).toString().toUtf8())
                          .object()
                          .value(u"body"_s)
                          .toString();
        }
        return !key.isEmpty();
    }));
    EXPECT_TRUE(key.startsWith(u"Chat/OSX_"_s)) << key.toStdString();
    EXPECT_EQ(m_school->file(u"/"_s + key), photoBytes);
    ASSERT_TRUE(waitFor([&] {
        const int rows = chat()->model().rowCount();
        const auto last = chat()->model().message(rows - 1);
        return last->content->body == key && last->message_id.startsWith(u"school-msg-"_s);
    }));
    // For the picture only: the list scrolls to the new row on later turns of the event loop.
    if (!qEnvironmentVariableIsEmpty("CORVALO_CLASSROOM_SHOTS")) {
        ASSERT_TRUE(waitFor([&] {
            QVSideTableView *table = chat()->tableView();
            const QWidget *last = table->cellForRow(chat()->model().rowCount() - 1);
            return last && last->isVisible() && table->viewport()->rect().intersects(last->geometry());
        }));
    }
    shoot(u"lesson-06-chat-picture"_s);

    // A quiz: answered with the second option, then ended by the teacher.
    chatStep();
    step(u"quiz"_s);
    ASSERT_TRUE(waitFor([&] { return quizWindow() != nullptr; }));
    EXPECT_EQ(quizWindow()->optionTitle()->text(), u"下面哪一个是水果？"_s);
    shoot(u"lesson-07-quiz"_s, quizWindow());
    quizWindow()->selectWithOption(quizWindow()->option(2)->option());
    ASSERT_TRUE(waitFor([&] { return m_messaging->countCommand(103) == 1; }));
    const QJsonObject answer = m_messaging->receivedCommand(103).first().json;
    EXPECT_EQ(answer.value(u"notifyType"_s).toInt(), 2);
    EXPECT_EQ(answer.value(u"to"_s).toString(), kTeacher);
    EXPECT_EQ(answer.value(u"extras"_s)[u"questionID"_s].toString(), u"q-fruit"_s);
    EXPECT_EQ(answer.value(u"extras"_s)[u"optionIDs"_s].toArray(),
              (QJsonArray{QJsonObject{{u"optionID"_s, u"q-fruit-2"_s}}}));
    step(u"quizend"_s);
    ASSERT_TRUE(waitFor([&] { return quizWindow() == nullptr; }));
    chatStep();

    // Another student's flower shows in the chat; the student gives one too.
    const int rowsBefore = chat()->model().rowCount();
    step(u"flower"_s);
    ASSERT_TRUE(waitFor([&] { return chat()->model().rowCount() == rowsBefore + 1; }));
    const auto flowerRow = chat()->model().message(rowsBefore);
    EXPECT_EQ(flowerRow->msgType, 8);
    EXPECT_EQ(flowerRow->content->body, u"陈同学"_s);
    // The row has the announcement's size: a line of 12 points, and the row 40 higher.
    QVSideTableView *table = chat()->tableView();
    EXPECT_GE(flowerRow->bodySize.height(), 14);
    EXPECT_EQ(table->rowHeight(rowsBefore), flowerRow->bodySize.height() + 40);
    table->scrollToRow(rowsBefore);
    table->layoutNow();
    auto *flowerCell = qobject_cast<QVChannelUserCellView *>(table->cellForRow(rowsBefore));
    ASSERT_NE(flowerCell, nullptr);
    // The announcement's text is whole: as much grey ink as the same text drawn with room to spare.
    QLabel *announcement = flowerCell->giftContentLabel();
    const auto ink = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                dark += c.red() < 150 && std::abs(c.red() - c.green()) < 16 &&
                        std::abs(c.green() - c.blue()) < 16;
            }
        return dark;
    };
    QLabel roomy;
    roomy.setFont(announcement->font());
    roomy.setText(announcement->text());
    roomy.resize(announcement->width(), announcement->sizeHint().height() + 20);
    EXPECT_GE(ink(announcement->grab().toImage()), ink(roomy.grab().toImage()) * 9 / 10);
    // The flower plays over the side list at the window's bottom right corner, and goes at its end.
    QVAnimationView *flowerPlay = window.giftAnimationView();
    ASSERT_NE(flowerPlay, nullptr);
    EXPECT_TRUE(flowerPlay->isVisible());
    EXPECT_EQ(flowerPlay->geometry(), QRect(window.width() - window.sideListHost()->width(),
                                            window.height() - 600, window.sideListHost()->width(), 600));
    const auto pinkPixels = [&] {
        const QImage shot = window.grab(flowerPlay->geometry()).toImage();
        int pink = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                const QColor c = shot.pixelColor(x, y);
                pink += c.red() > 220 && c.green() < 170 && c.blue() > 110 && c.blue() < 210;
            }
        return pink;
    };
    EXPECT_TRUE(waitFor([&] { return pinkPixels() > 40; })) << "the flower is drawn over the chat";
    shoot(u"lesson-flower"_s);
    EXPECT_TRUE(waitFor([&] { return !flowerPlay->isVisible(); }, 8000));
    auto *controls = dynamic_cast<QVClassroomControlsPanel *>(window.controls());
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->sendGiftBtn()->isVisible());
    controls->sendGiftBtn()->click();
    ASSERT_NE(controls->popverView(), nullptr);
    controls->gifts().sureSendGift();
    ASSERT_TRUE(sentOnce(30));
    const QJsonObject gift = m_messaging->receivedCommand(101).last().json;
    EXPECT_EQ(gift.value(u"target"_s).toString(), kTeacher);
    EXPECT_EQ(gift.value(u"extras"_s)[u"num"_s].toInt(), 1);
    ASSERT_TRUE(waitFor([&] { return !controls->sendGiftBtn()->isEnabled(); }));

    // The courseware is taken off; the student goes off the microphone.
    step(u"nocourseware"_s);
    ASSERT_TRUE(waitFor([&] { return stage()->coursewareModel() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return !stage()->webView()->isVisible() && stage()->lable()->isVisible(); }));
    step(u"downmic"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 1; }));
    EXPECT_EQ(speakButton(), u"可举手"_s);
    EXPECT_EQ(window.session().videoModel2()->uid(), u""_s);
    ASSERT_TRUE(sentOnce(11));
    step(u"mode"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"1"_s; }));
    step(u"camera"_s);
    ASSERT_TRUE(waitFor([&] { return member(kTeacher)->camState == 2; }));

    // The end of the lesson.
    chatStep();
    step(u"leave"_s);
    ASSERT_TRUE(waitFor([&] { return online() == u"在线 (4)"_s; }));
    step(u"leave"_s);
    ASSERT_TRUE(waitFor([&] { return online() == u"在线 (3)"_s; }));
    step(u"end"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->liveState == 3; }));
    EXPECT_EQ(speakButton(), u"禁止举手"_s);
    EXPECT_EQ(m_app->speakUsers().count(), 0);
    // The stage shows its waiting picture whole.
    ASSERT_TRUE(waitFor([&] { return stage()->state() == 3 && stage()->icon()->isVisible(); }));
    EXPECT_EQ(stage()->icon()->size(), stage()->icon()->sizeHint());
    shoot(u"lesson-10-ended"_s);

    // After the lesson the server drops the student's messaging link: the mask covers the classroom
    // until the link is back.
    const int accepted = m_messaging->acceptedConnections();
    const int logins = m_messaging->countCommand(5);
    step(u"droplink"_s);
    ASSERT_TRUE(waitFor([&] { return window.maskView() != nullptr; }));
    EXPECT_EQ(window.session().maskTitle(), u"与服务器的连接已断开，正在重连，请稍后"_s);
    shoot(u"lesson-08-link-dropped"_s);
    ASSERT_TRUE(waitFor([&] { return m_messaging->countCommand(5) == logins + 1; }, 8000));
    ASSERT_TRUE(waitFor([&] { return window.maskView() == nullptr; }, 8000));
    EXPECT_EQ(m_im->connectStatus(), 1);
    EXPECT_EQ(m_messaging->acceptedConnections(), accepted + 1);
    ASSERT_TRUE(waitFor([&] { return m_messaging->joinedUsers().contains(kStudent); }));

    // The network goes and comes back: the mask again, gone once the link answers; the links
    // were never closed.
    m_reachability.report(0);
    ASSERT_TRUE(waitFor([&] { return window.maskView() != nullptr; }));
    EXPECT_EQ(window.session().maskTitle(), u"网络异常，请检查网络"_s);
    shoot(u"lesson-09-network-lost"_s);
    m_reachability.report(1);
    ASSERT_TRUE(waitFor([&] { return window.maskView() == nullptr; }));
    EXPECT_EQ(m_messaging->acceptedConnections(), accepted + 1);
    EXPECT_EQ(m_whiteboard->openConnections(), 1);

    // The account signs in elsewhere: both links go for good and the user is told; confirming quits.
    const school::LessonStep &elsewhere = step(u"elsewhere"_s);
    EXPECT_EQ(elsewhere.arguments, QStringList{u"student"_s});
    ASSERT_TRUE(waitFor([&] { return window.lastDialog() != nullptr && window.lastDialog()->isVisible(); }));
    EXPECT_EQ(window.lastDialog()->titleMessage(), u"您的账号已在其他位置登录"_s);
    EXPECT_EQ(window.lastDialog()->message(), u"您只能下线啦..."_s);
    EXPECT_EQ(m_im->connectStatus(), 3);
    EXPECT_EQ(m_ppt->connectStatus(), 3);
    EXPECT_FALSE(m_av->hasThunderEngine());
    ASSERT_TRUE(waitFor([&] { return !m_messaging->joinedUsers().contains(kStudent); }));
    shoot(u"lesson-11-signed-in-elsewhere"_s, window.lastDialog());
    window.lastDialog()->confirmAction();
    ASSERT_TRUE(waitFor([&] { return m_journal.count(u"terminate 2"_s) == 1; }));
    EXPECT_EQ(m_next, m_steps.size()) << "every step of the script was played";
    // Well past the reconnect delay nobody connects again.
    ASSERT_TRUE(timerorder::passTimers(500ms));
    ASSERT_TRUE(waitForEarlierConnections());
    EXPECT_EQ(m_messaging->acceptedConnections(), accepted + 2) << "the reconnect and the probe";
    EXPECT_EQ(log.messages().filter(u"picture not found"_s), QStringList());
}

} // namespace

// The courseware kind of the classroom window: the controller's forwarding to the stage by the
// selected kind, and courseware added in the teacher's courseware panel reaching the stage through
// the installed controls.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVImageButton/QVImageButton.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Setting/Window/QVSettingViewController.h"

#include <QApplication>
#include <QPushButton>

namespace {

std::shared_ptr<PPTModel> message(const QString &command)
{
    auto model = std::make_shared<PPTModel>();
    model->ppt_cmd = command;
    return model;
}

QVSettingViewController *openSettingsWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *settings = qobject_cast<QVSettingViewController *>(widget);
            settings && settings->isVisible())
            return settings;
    return nullptr;
}

} // namespace

TEST_F(ClassroomWindowTest, TheControllerForwardsCoursewareToTheStageByTheSelectedKind)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    auto *stage = dynamic_cast<QVShowView *>(window.stage());
    ASSERT_NE(stage, nullptr);
    // Page courseware is the kind at first; media cannot be chosen yet.
    EXPECT_EQ(window.btnPPT()->state(), 1);
    EXPECT_EQ(window.btnMedia()->state(), 0);
    EXPECT_FALSE(window.btnMedia()->isEnabled());

    const auto page = message(u"WHITE_BOARD_DRAW_MESSAGE"_s), web = message(u"WHITE_BOARD_SINGLE_MESSAGE"_s);
    const struct
    {
        qint64 ppt, media;
        std::shared_ptr<PPTModel> model;
        qint64 type; // the stage's kind afterwards
        std::shared_ptr<PPTModel> pptModel, coursewareModel;
        const char *what;
    } cases[] = {
        {1, 0, page, 1, page, nullptr, "a page message shows page courseware"},
        {1, 0, nullptr, 0, nullptr, nullptr, "no message clears the page courseware"},
        {0, 1, web, 3, nullptr, web, "a media message shows HTML courseware"},
        {0, 1, nullptr, 2, nullptr, web, "no message leaves HTML courseware unchosen"},
        {0, 0, page, 2, nullptr, web, "neither kind selected: nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window.btnPPT()->setState(c.ppt);
        window.btnMedia()->setState(c.media);
        window.showPPTModel(c.model);
        EXPECT_EQ(stage->type(), c.type);
        EXPECT_EQ(stage->pptModel(), c.pptModel);
        EXPECT_EQ(stage->coursewareModel(), c.coursewareModel);
    }

    // The media file shows the web view without changing the stored kind; the scene reaches the page.
    window.btnPPT()->setState(1);
    window.showPPTModel(nullptr);
    ASSERT_FALSE(stage->webView()->isVisible());
    window.showMediaFile();
    EXPECT_TRUE(stage->webView()->isVisible());
    EXPECT_EQ(stage->type(), 0);
    window.changeMediaScene(2);
    EXPECT_EQ(stage->webView()->mediaScene(), 2);
}

TEST_F(ClassroomWindowTest, CoursewareAddedInThePanelShowsPageCoursewareThroughTheControls)
{
    enterClassroom();
    m_app->setUserRole(u"1"_s); // the courseware button is the teacher's
    QVClassroomViewController &window = openWindow();
    QVInstallClassroomControls(window, *m_av);
    auto *controls = dynamic_cast<QVClassroomControlsPanel *>(window.controls());
    ASSERT_NE(controls, nullptr);
    auto *stage = dynamic_cast<QVShowView *>(window.stage());
    ASSERT_NE(stage, nullptr);
    // Media courseware was on show before.
    window.btnPPT()->setState(0);
    window.btnMedia()->setState(1);
    m_app->setPptType(3);
    ASSERT_EQ(stage->type(), 0);

    ASSERT_TRUE(waitFor([&] { return controls->coursewareButton()->isVisible(); }));
    QTest::mouseClick(controls->coursewareButton(), Qt::LeftButton);
    QPointer<QVSettingViewController> panel = openSettingsWindow();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->type(), 2);
    // The panel's page reports added courseware to its window.
    static_cast<MyCoursewareViewDelegate *>(panel.data())->addCoursewareComplete();
    EXPECT_EQ(stage->type(), 1);
    EXPECT_TRUE(stage->pptView()->isVisible());
    EXPECT_EQ(window.btnPPT()->state(), 1);
    EXPECT_EQ(window.btnMedia()->state(), 0);
    EXPECT_EQ(m_app->pptType(), 1);
    EXPECT_TRUE(waitFor([&] { return !panel || !panel->isVisible(); }));
}

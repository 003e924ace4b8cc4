/*
 * Wires the classroom controller to its concrete panels through factories, callbacks and
 * references. QVProductionClassroomParts gathers the shared objects, QVAssembleClassroom turns
 * such parts into stage, side list, indicators and quiz entry, and QVInstallClassroomControls adds
 * the control kit, whose settings action leads to QVOpenClassroomSettings. The callbacks outlive
 * the call that makes them, so they capture the objects behind the parts, or weak handles to the
 * classroom, and not the parts struct.
 */
#include "QVClassroomAssembly.h"

#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Controls/QVClassroomBubbleViews.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlRealSeams.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlsKit.h"
#include "Corvalo/Classroom/Panels/QVClassroomChatList.h"
#include "Corvalo/Classroom/Panels/QVClassroomHealthIndicators.h"
#include "Corvalo/Classroom/Quiz/QVQuizEntry.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/Setting/Window/QVSettingViewController.h"
#include "Platform/StreamPlayer/VLCStreamPlayer.h"
#include "SnipManager.h"
#include "UIKit/NSView/NSView+WJCommon.h"

namespace {

// The settings window's calls into its classroom; it goes with the window.
class SettingsDelegate final : public QObject, public QVSettingViewControllerDelegate
{
public:
    SettingsDelegate(QVClassroomViewController &classroom, std::function<void()> showCourseware,
                     QObject *window)
        : QObject(window), m_classroom(&classroom), m_showCourseware(std::move(showCourseware))
    {}
    void reconnectALi() override
    {
        if (m_classroom)
            m_classroom->session().reconnectALi();
    }
    void showCourseware() override
    {
        // Both are tested: the classroom may be gone while the window is still up, which clears
        // the QPointer, and the callback defaults to empty, where calling a std::function would
        // throw.
        if (m_classroom && m_showCourseware)
            m_showCourseware();
    }

private:
    QPointer<QVClassroomViewController> m_classroom;
    std::function<void()> m_showCourseware;
};

} // namespace

QVClassroomParts QVProductionClassroomParts()
{
    // The initialisation is positional, so the entries must stay in the field order of
    // QVClassroomParts. The first four bind references, so those objects must outlive the users of
    // the parts.
    return {QVApp::sharedApp(),
            IMManager::sharedIM(),
            PPTManager::sharedPPT(),
            QVImageLoader::sharedLoader(),
            VLCStreamPlayer::factory(),
            [](QVSuccessBlock success, QVFailureBlock failure) {
                QVNetwork::getStreamUrlWithType(0, std::move(success), std::move(failure));
            },
            [] {
                // The manager is looked up at each call and not captured; if it is null at that
                // moment, no capture starts.
                if (QVSnip::SnipManager *snip = QVApp::sharedApp().snipManager())
                    snip->startCapture();
            },
            []() -> QVSnipManaging * { return QVApp::sharedApp().snipManager(); },
            &QVNetwork::layingEggs,
            &QVNetwork::fileSiteAddress};
}

void QVAssembleClassroom(QVClassroomViewController &controller, const QVClassroomParts &parts)
{
    // One package store for both courseware views of this classroom.
    auto *packages = new QVCoursewarePackages(parts.app, &controller);
    QVShowViewServices stage;
    stage.app = &parts.app;
    stage.makePPTView = [packages](QWidget *parent) { return new PPTView(*packages, parent); };
    // The init captures bind to the objects behind parts.app and parts.ppt, not to the struct, so
    // a temporary QVClassroomParts will do; the objects themselves must outlive the stage.
    stage.makeWebView = [packages, &app = parts.app, &ppt = parts.ppt](QWidget *parent) {
        return new QVWebView(*packages, app, ppt, nullptr, parent);
    };
    stage.makePlayer = parts.makePlayer;
    stage.requestStreamUrl = parts.requestStreamUrl;
    stage.sendCommand = [&im = parts.im](qint64 notifyType, const QString &target) {
        im.sendClassroomCMD(notifyType, target);
    };
    controller.setStage(new QVShowView(std::move(stage)));

    auto *chat =
        new QVClassroomChatList(parts.app, parts.im, parts.startCapture, parts.loader, parts.fileSite);
    // The emoji picker covers the whole classroom.
    chat->composer()->setEmojiHost(&controller);
    controller.setSideList(chat);
    // The receiver holds a bare pointer to the chat. It relies on ~QVClassroomViewController
    // resetting the relay in its body, before the QWidget base deletes the child widgets, the side
    // list's host among them.
    controller.relay().setChatReceiver([chat](const std::shared_ptr<QVMessageModel> &model) {
        chat->incomingChat().universalMessageModel(model);
    });

    controller.setIndicators(new QVClassroomHealthIndicators(parts.app));
    QVInstallClassroomBubbles(controller, parts.app);

    QVQuizEntry::Services quiz;
    quiz.app = &parts.app;
    quiz.snipManager = parts.snipManager;
    quiz.window.sendTestPaper = [&im = parts.im](const TestPaperModel &model, qint64 notifyType) {
        im.sendTestPaperWithModel(model, notifyType);
    };
    quiz.window.reportEvent = parts.reportEvent;
    QPointer<QVClassroomViewController> classroom(&controller);
    // Evaluated on each call, so it follows the classroom into whichever window holds it then, and
    // gives null once the classroom is gone.
    quiz.parentWindow = [classroom]() -> QWidget * { return classroom ? classroom->window() : nullptr; };
    // The relay holds the entry; it goes, with the open quiz window, before the session.
    auto entry = std::make_shared<QVQuizEntry>(std::move(quiz));
    controller.relay().setQuizReceiver(
        [entry](const std::shared_ptr<TestPaperModel> &model, qint64 notifyType) {
            entry->testPaperWithModel(model, notifyType);
        });
}

QVSettingViewController *QVOpenClassroomSettings(QVClassroomViewController &controller, qint64 type,
                                                 AVManager &av, std::function<void()> showCourseware)
{
    QVSettingViewController::Services services;
    services.app = &controller.session().app();
    // Captured by reference: av must outlive the settings window.
    services.stopTest = [&av] { av.stopTest(); };
    services.makePage = [](const QString &className) { return WJ::initFromXib(className); };
    auto *window = new QVSettingViewController(type, std::move(services));
    window->setDelegate(new SettingsDelegate(controller, std::move(showCourseware), window));
    window->presentAsModalWindow(&controller);
    return window;
}

void QVInstallClassroomControls(QVClassroomViewController &controller, AVManager &av)
{
    QVClassroomControlSeams seams = makeRealControlSeams(&controller);
    QPointer<QVClassroomViewController> classroom(&controller);
    // The kit's actions answer the courseware panel; the kit is made after its seams.
    auto installed = std::make_shared<std::weak_ptr<QVClassroomControlsKit>>();
    // This lambda is made before the kit exists, so it shares a cell that is filled further down.
    // The cell holds a weak_ptr because the kit receives the seams and the seams hold this lambda:
    // a shared_ptr here would let the kit keep itself alive.
    seams.openSettings = [classroom, &av, installed](qint64 type) {
        if (!classroom)
            return;
        QVOpenClassroomSettings(*classroom, type, av, [kit = *installed] {
            if (auto controls = kit.lock())
                controls->actions().showCourseware();
        });
    };
    // openSettings has to be set by now, because the seams are moved into the kit here.
    auto kit = std::make_shared<QVClassroomControlsKit>(controller, std::move(seams));
    *installed = kit;
    controller.keepPart(kit);
}

// The classroom window's controller: lays out the panels, draws them from the classroom session
// and hands the user's actions and the listener calls to it.
//
// How later panels plug in (each setter before the window is first shown, main thread):
//   setStage(QVClassroomStage *)        the stage in the centre (QVShowView); the area stays empty without.
//   setSideList(QVClassroomSideList *)  the chat and member lists under the three tabs.
//   setControls(QVClassroomControls *)  speaker, microphone and flower controls at the bottom.
//   setIndicators(QVClassroomIndicators *) the delay and load indicators at the bottom right.
//   setMaskFactory(QVClassroomMaskFactory) the connection mask made at each drop.
//   setTileActions(QVVideoViewDelegate *)  what the buttons of the two video tiles do.
// A panel that is a QWidget becomes the window's child; the controller owns it from then on.
// QVAssembleClassroom (QVClassroomAssembly.h) installs the production panels; the connection mask
// is the network-loss mask unless setMaskFactory gives another.
// The session (session()) holds the state every panel draws from; the relay (relay()) is the one
// listener to register with the links and the media facade.
#pragma once

#include "Corvalo/Base/QVViewController.h"
#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"
#include "Corvalo/Classroom/Panels/QVClassroomSideListHost.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/Classroom/Panels/QVPopView.h"
#include "Corvalo/Classroom/Services/QVClassroomServices.h"
#include "Corvalo/Classroom/Session/QVClassroomSessionView.h"
#include "Corvalo/CustomView/QVVideoView/QVVideoView.h"
#include "Corvalo/QVAppManager/QVApp/QVLaunchParametersReceiver.h"

#include <QPointer>

#include <memory>
#include <vector>

class AVManager;
class QLabel;
class QPushButton;
class QVAnimationView;
class QVApp;
class PPTModel;

class QVClassroomPresence;
class QVClassroomRelay;
class QVClassroomSession;
class QVClassroomStage;
class QVClassroomTeacherArea;
class QVCustomChangeImageButton;
class QVImageButton;
class QVImageLoader;
class QVTipView;
class QVWarningViewController;

// Main thread.
class QVClassroomViewController final : public QVViewController,
                                        public QVClassroomSessionView,
                                        public QVLaunchParametersReceiver,
                                        private QVClassroomSpeakingAreaDelegate,
                                        private QVClassroomSideListHostDelegate,
                                        private QVVideoViewDelegate,
                                        private QVPopViewDelegate
{
    Q_OBJECT

public:
    struct Dependencies
    {
        QVApp &app;
        QVClassroomServices services;
        AVManager &av;         // the video tiles draw their members' media state from it
        QVImageLoader &loader; // avatars
    };

    explicit QVClassroomViewController(Dependencies dependencies, QWidget *parent = nullptr);
    ~QVClassroomViewController() override;

    QVClassroomSession &session() const { return *m_session; }
    QVClassroomRelay &relay() const { return *m_relay; }

    // ---- Plugging in panels ----
    void setStage(QVClassroomStage *stage);
    void setSideList(QVClassroomSideList *sideList);
    void setControls(QVClassroomControls *controls);
    void setIndicators(QVClassroomIndicators *indicators);
    void setMaskFactory(QVClassroomMaskFactory factory) { m_maskFactory = std::move(factory); }
    void setTileActions(QVVideoViewDelegate *actions) { m_tileActions = actions; }
    // A part that works on the controller (the controls kit): kept until the controller goes, and
    // destroyed first, while the relay and the session still stand.
    void keepPart(std::shared_ptr<void> part) { m_parts.push_back(std::move(part)); }

    // ---- The window's parts ----
    QVClassroomStage *stage() const { return m_stage; }
    QVClassroomTeacherArea *teacherArea() const { return m_teacherArea; }
    QVClassroomSpeakingArea *speakingArea() const { return m_speakingArea; }
    QVClassroomSideListHost *sideListHost() const { return m_sideListHost; }
    QVClassroomSideList *sideList() const { return m_sideList; }
    // The flower animation over the side list, made at the first flower; hidden when it ends.
    QVAnimationView *giftAnimationView() const { return m_giftAnimationView; }
    QVClassroomControls *controls() const { return m_controls; }
    QVClassroomIndicators *indicators() const { return m_indicators; }
    QVClassroomMaskView *maskView() const { return m_maskView.data(); }
    QLabel *courseTitle() const { return m_courseTitle; }
    QLabel *courseTime() const { return m_courseTime; }
    QPushButton *userStateButton() const { return m_userStateButton; }
    QLabel *appVersion() const { return m_appVersion; }
    QPushButton *leaveButton() const { return m_leaveButton; }
    QVCustomChangeImageButton *showOrHidePPTButton() const { return m_showOrHidePPTButton; }
    QVCustomChangeImageButton *recordButton() const { return m_recordButton; }
    QVCustomChangeImageButton *uploadButton() const { return m_uploadButton; }
    QVCustomChangeImageButton *testButton() const { return m_testButton; }
    // The courseware kind in use, page or media (state 1 selected). They belong to the teacher's
    // courseware panel, which this client leaves out, so they stay hidden and only hold the kind.
    QVImageButton *btnPPT() const { return m_btnPPT; }
    QVImageButton *btnMedia() const { return m_btnMedia; }
    QVPopView *popView();
    QVWarningViewController *warningVC() const;
    QVTipView *tipView() const;
    // The last dialog opened (kept or not), for tests and the shell.
    QVWarningViewController *lastDialog() const;

    // ---- Redraws (QVClassroomSessionView) ----
    void updateUI() override;
    void updateCourseTitle();
    void updateAnchorView() override;
    void showOrHiddenVideo() override;
    void updateSpeak() override;
    void updatePopUpButton();
    void updateListCount() override;
    void reloadSideList() override;
    void showTipText(const QString &text) override;
    void updateTeacherTile() override;
    void initCloseOtherCameraBtnState() override;
    void showCoursewareListPreview() override {}
    void selectPageCourseware() override;
    void maskChanged() override;
    void delayChanged(qint64 lag, double usage) override;
    void audioButtonsChanged() override;
    void showAudioButtons(bool shown) override;
    void setCheckInTitle(const QString &title) override;
    void setCloudRecordEnabled(bool enabled) override;
    void scrollSideListToBottom() override;
    void updateMessageModel(const std::shared_ptr<QVMessageModel> &model) override;
    void playFlowerAnimation() override;
    void setGiftButtonEnabled(bool enabled) override;
    void presentWarning(const QVClassroomWarning &warning, bool keep) override;
    void closeOpenDialog() override;
    void fitWatchedLesson(bool animated, bool leaveFullScreen, bool always) override;
    void closeWindow() override;

    // ---- Forwarding to the stage; nothing in the window calls these ----
    // A courseware message (or none) for the kind selected by btnPPT or btnMedia.
    void showPPTModel(const std::shared_ptr<PPTModel> &model);
    void showMediaFile();
    void changeMediaScene(qint64 scene);

    // A URL launch for the open classroom: it reconnects with the new parameters.
    void launchParametersArrived() override;

    // The record button's hover (the record button stays hidden).
    void recordButtonEntered();
    void recordButtonExited();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutGiftAnimation();
    void setupUI();
    void layoutMask();
    // QVClassroomSpeakingAreaDelegate
    void speakAction() override;
    // QVClassroomSideListHostDelegate
    void sideListChosen(qint64 listType) override;
    // QVVideoViewDelegate: handed on to the tile actions.
    void changeMICState(qint64 state, const QVMember &userModel) override;
    void changeCameraState(qint64 state, const QVMember &userModel) override;
    void changeMaxOrMinState(qint64 state, const QVMember &userModel) override;
    void downMICWithUserModel(const QVMember &userModel) override;

    QVApp &m_app;
    std::unique_ptr<QVClassroomSession> m_session;
    std::unique_ptr<QVClassroomPresence> m_presence;
    std::unique_ptr<QVClassroomRelay> m_relay;
    std::vector<std::shared_ptr<void>> m_parts;

    QVClassroomStage *m_stage = nullptr;
    QVClassroomSideList *m_sideList = nullptr;
    QVClassroomControls *m_controls = nullptr;
    QVClassroomIndicators *m_indicators = nullptr;
    QVClassroomMaskFactory m_maskFactory;
    QVVideoViewDelegate *m_tileActions = nullptr;

    QWidget *m_header = nullptr;
    QLabel *m_courseTitle = nullptr;
    QLabel *m_courseTime = nullptr;
    QPushButton *m_userStateButton = nullptr;
    QLabel *m_appVersion = nullptr;
    QPushButton *m_leaveButton = nullptr;
    QVCustomChangeImageButton *m_showOrHidePPTButton = nullptr;
    QVCustomChangeImageButton *m_recordButton = nullptr;
    QVCustomChangeImageButton *m_uploadButton = nullptr;
    QVCustomChangeImageButton *m_testButton = nullptr;
    QVImageButton *m_btnPPT = nullptr;
    QVImageButton *m_btnMedia = nullptr;
    QWidget *m_stageHost = nullptr;
    QVClassroomTeacherArea *m_teacherArea = nullptr;
    QVClassroomSpeakingArea *m_speakingArea = nullptr;
    QVClassroomSideListHost *m_sideListHost = nullptr;
    QWidget *m_bottomBar = nullptr;
    QPointer<QVClassroomMaskView> m_maskView;
    std::unique_ptr<QVPopView> m_popView;
    QPointer<QVWarningViewController> m_warningVC;
    QPointer<QVWarningViewController> m_lastDialog;
    QPointer<QVTipView> m_tipView;
    QVAnimationView *m_giftAnimationView = nullptr;
};

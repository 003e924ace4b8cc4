/*
 * Builds the classroom window and redraws it from the state held by the app object and the
 * session. The session calls back through the view pointer set in the constructor, and the redraw
 * methods then read channel, speakers and lists afresh instead of taking them as arguments. Stage,
 * side list, controls and indicators are replaceable parts, so calls to them are skipped while
 * none is installed. viewDidLoad loads the session first, then sets up the tiles and draws. On
 * destruction the kept parts and the relay go before the session loses its view.
 */
#include "QVClassroomViewController.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"
#include "Corvalo/Classroom/Controls/QVSpeakUsersListView.h"
#include "Corvalo/Classroom/Panels/QVClassroomNetworkMask.h"
#include "Corvalo/Classroom/Panels/QVClassroomStage.h"
#include "Corvalo/Classroom/Panels/QVClassroomTeacherArea.h"
#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/Classroom/Session/QVClassroomPresence.h"
#include "Corvalo/Classroom/Session/QVClassroomRules.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/CustomView/QVAnimationView/QVAnimationView.h"
#include "Corvalo/CustomView/QVAnimationView/QVLottiePlayer.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/CustomView/QVImageButton/QVImageButton.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVPopUpButton/QVPopUpButton.h"
#include "Corvalo/CustomView/QVTipView/QVTipView.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void setImages(QVCustomChangeImageButton *button, const QString &on, const QString &onHover,
               const QString &off, const QString &offHover)
{
    button->setOnImage(QVControl::imageNamed(on));
    button->setOnHoverImage(QVControl::imageNamed(onHover));
    button->setOffImage(QVControl::imageNamed(off));
    button->setOffHoverImage(QVControl::imageNamed(offHover));
}

void fill(QWidget *widget, const QColor &colour)
{
    // Without auto-fill a plain child widget does not paint its Window colour, so the palette
    // change alone would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace

// Presence and relay are built from *m_session, and the relay also from m_presence. Members are
// initialised in the order the header declares them, so session, presence and relay must be
// declared in that order.
QVClassroomViewController::QVClassroomViewController(Dependencies dependencies, QWidget *parent)
    : QVViewController(parent), m_app(dependencies.app),
      m_session(std::make_unique<QVClassroomSession>(dependencies.app, dependencies.services)),
      m_presence(std::make_unique<QVClassroomPresence>(*m_session)),
      m_relay(std::make_unique<QVClassroomRelay>(*m_session, m_presence.get())),
      m_maskFactory(
          [&app = dependencies.app](QWidget *parent) { return new QVClassroomNetworkMask(app, parent); })
{
    m_session->setView(this);
    m_header = new QWidget(this);
    m_courseTitle = new QLabel(m_header);
    m_courseTime = new QLabel(m_header);
    m_userStateButton = new QPushButton(m_header);
    m_userStateButton->setMinimumWidth(80);
    m_appVersion = new QLabel(m_header);
    m_leaveButton = new QPushButton(u"返回课表"_s, m_header);
    m_showOrHidePPTButton = new QVCustomChangeImageButton(m_header);
    m_recordButton = new QVCustomChangeImageButton(m_header);
    m_uploadButton = new QVCustomChangeImageButton(m_header);
    m_testButton = new QVCustomChangeImageButton(m_header);
    m_btnPPT = new QVImageButton(m_header);
    m_btnMedia = new QVImageButton(m_header);
    m_btnPPT->hide();
    m_btnMedia->hide();
    m_stageHost = new QWidget(this);
    m_teacherArea = new QVClassroomTeacherArea(m_app, dependencies.av, dependencies.loader, this);
    m_speakingArea = new QVClassroomSpeakingArea(m_app, dependencies.av, dependencies.loader, this);
    m_sideListHost = new QVClassroomSideListHost(this);
    m_bottomBar = new QWidget(this);

    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(90, 4, 12, 4);
    auto *titles = new QVBoxLayout;
    titles->addWidget(m_courseTitle);
    titles->addWidget(m_courseTime);
    header->addWidget(m_showOrHidePPTButton);
    header->addLayout(titles, 1);
    header->addWidget(m_userStateButton);
    header->addWidget(m_recordButton);
    header->addWidget(m_uploadButton);
    header->addWidget(m_testButton);
    header->addWidget(m_appVersion);
    header->addWidget(m_leaveButton);
    for (QWidget *button :
         {static_cast<QWidget *>(m_showOrHidePPTButton), static_cast<QWidget *>(m_recordButton),
          static_cast<QWidget *>(m_uploadButton), static_cast<QWidget *>(m_testButton)})
        button->setFixedSize(28, 28);
    m_header->setFixedHeight(56);

    auto *stageLayout = new QVBoxLayout(m_stageHost);
    stageLayout->setContentsMargins(0, 0, 0, 0);

    // The least each area needs to stay readable: the window's minimum size follows from them.
    m_stageHost->setMinimumSize(480, 270);
    m_teacherArea->setMinimumHeight(160);
    m_speakingArea->setMinimumHeight(230);
    m_sideListHost->setMinimumHeight(250);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_teacherArea, 3);
    right->addWidget(m_speakingArea, 3);
    right->addWidget(m_sideListHost, 4);
    auto *rightColumn = new QWidget(this);
    rightColumn->setLayout(right);
    rightColumn->setFixedWidth(320);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(10, 0, 10, 0);
    middle->setSpacing(10);
    middle->addWidget(m_stageHost, 1);
    middle->addWidget(rightColumn);

    m_bottomBar->setFixedHeight(48);
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(10, 0, 10, 0);
    // Needs m_bottomBar's layout, which setControls() casts and inserts into, so it cannot move
    // above the lines that create it.
    setControls(new QVClassroomControlsPanel(*m_session));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    root->addWidget(m_header);
    root->addLayout(middle, 1);
    root->addWidget(m_bottomBar);

    m_speakingArea->setDelegate(this);
    m_sideListHost->setDelegate(this);
    connect(m_leaveButton, &QPushButton::clicked, this, [this] { m_session->gobackTimetale(); });
    resize(1280, 800);
}

QVClassroomViewController::~QVClassroomViewController()
{
    // Kept parts go first, while relay, session and widgets still exist for them. The session
    // itself is destroyed after this body, so its view is cleared to stop it calling into a
    // controller that is coming apart. Child widgets go later still, with the QWidget base, so
    // their destructors must not use the session.
    m_parts.clear();
    // The relay goes next: its token waits for calls still running on the links' threads.
    m_relay.reset();
    m_session->setView(nullptr);
    closeOpenDialog();
}

void QVClassroomViewController::setStage(QVClassroomStage *stage)
{
    // Null is ignored and the current stage stays, so there is no way back to having no stage. The
    // old widget is deleted with deleteLater(), which lets a call still running inside it return
    // first. The new widget is parented to m_stageHost, which then owns it, and the session is
    // told last, once the stage is in place.
    if (!stage)
        return;
    auto *layout = static_cast<QVBoxLayout *>(m_stageHost->layout());
    if (QWidget *old = m_stage ? m_stage->stageWidget() : nullptr) {
        layout->removeWidget(old);
        old->deleteLater();
    }
    m_stage = stage;
    stage->stageWidget()->setParent(m_stageHost);
    layout->addWidget(stage->stageWidget());
    m_session->setStage(stage);
}

void QVClassroomViewController::setSideList(QVClassroomSideList *sideList)
{
    m_sideList = sideList;
    // With no side list the host gets a blank widget and shows its own tabs; with one, the host's
    // tabs are hidden. The count is refreshed afterwards so that a newly installed list gets its
    // titles at once.
    m_sideListHost->setPanel(sideList ? sideList->sideListWidget() : new QWidget);
    m_sideListHost->setTabsVisible(!sideList);
    updateListCount();
}

void QVClassroomViewController::setControls(QVClassroomControls *controls)
{
    if (!controls)
        return;
    if (m_controls)
        m_controls->controlsWidget()->deleteLater();
    m_controls = controls;
    // Index 0 keeps the controls left of the indicators, which are appended, whichever of the two
    // is installed first. The stretch of 1 gives them the spare width.
    static_cast<QHBoxLayout *>(m_bottomBar->layout())->insertWidget(0, controls->controlsWidget(), 1);
}

void QVClassroomViewController::setIndicators(QVClassroomIndicators *indicators)
{
    if (!indicators)
        return;
    if (m_indicators)
        m_indicators->indicatorsWidget()->deleteLater();
    m_indicators = indicators;
    static_cast<QHBoxLayout *>(m_bottomBar->layout())->addWidget(indicators->indicatorsWidget());
}

QVWarningViewController *QVClassroomViewController::warningVC() const
{
    return m_warningVC;
}

QVTipView *QVClassroomViewController::tipView() const
{
    return m_tipView;
}

QVWarningViewController *QVClassroomViewController::lastDialog() const
{
    return m_lastDialog;
}

// Created on first use. The unique_ptr stays the owner even while recordButtonEntered() has
// parented the view to this controller: members are destroyed before the QWidget base deletes its
// children, and a deleted child leaves its parent's list, so it is not deleted twice.
QVPopView *QVClassroomViewController::popView()
{
    if (!m_popView) {
        m_popView = std::make_unique<QVPopView>();
        m_popView->setDelegate(this);
    }
    return m_popView.get();
}

// ---- Life cycle ----

void QVClassroomViewController::viewDidLoad()
{
    QVViewController::viewDidLoad();
    m_appVersion->setText(u"V%1"_s.arg(QVApp::appVersion()));
    m_appVersion->setToolTip(u"Version:%1 Build:%2"_s.arg(QVApp::appVersion(), QVApp::appBuildVersion()));
    m_session->load();
    setupUI();
    updateUI();
    // "Restart": a second entry refreshed the lists.
    NotificationCenter::defaultCenter().addObserver(u"Restart"_s, this, [this](const Notification &) {
        if (!m_session->isLeft())
            updateUI();
    });
    // Has to follow updateUI(), which replaces this button's four pictures with empty ones. A
    // later updateUI() blanks them again and leaves the button disabled.
    setImages(m_showOrHidePPTButton, u"教室控制拉出"_s, u"教室控制拉出hover"_s, u"教室控制收起"_s,
              u"教室控制收起hover"_s);
    // On and off use the same pictures for these three buttons, so their state does not change how
    // they look; hovering does.
    setImages(m_recordButton, u"录屏"_s, u"录屏_选中"_s, u"录屏"_s, u"录屏_选中"_s);
    setImages(m_testButton, u"调音台_关闭"_s, u"调音台_开启"_s, u"调音台_关闭"_s, u"调音台_开启"_s);
    setImages(m_uploadButton, u"录屏上传未选中"_s, u"录屏上传选中"_s, u"录屏上传未选中"_s, u"录屏上传选中"_s);
    // These three show their picture at once; all four show their hover pictures.
    for (QVCustomChangeImageButton *button : {m_recordButton, m_testButton, m_uploadButton})
        button->setState(button->state());
    for (QVCustomChangeImageButton *button :
         {m_showOrHidePPTButton, m_recordButton, m_testButton, m_uploadButton})
        button->codeAddArea();
}

void QVClassroomViewController::setupUI()
{
    fill(this, QColor(0xED, 0xF0, 0xF5));
    fill(m_teacherArea->videoView1(), QColor(0xD5, 0xD9, 0xE0));
    fill(m_speakingArea->videoView2(), QColor(0xD5, 0xD9, 0xE0));
    m_teacherArea->videoView1()->setDelegate(this);
    m_speakingArea->videoView2()->setDelegate(this);
    m_teacherArea->videoView1()->hide();
    m_speakingArea->videoView2()->hide();
    // The session gets the tiles and preview widgets as its video slots here, after both tiles
    // have been given their delegate and hidden.
    m_session->makeSlots(m_teacherArea->videoView1(), m_teacherArea->preview1(), m_speakingArea->videoView2(),
                         m_speakingArea->preview2());
    m_sideListHost->selectList(0);
    m_uploadButton->setEnabled(true);
    // Page courseware is the kind until media is chosen, as after every lesson.
    m_btnPPT->setState(1);
    m_btnMedia->setState(0);
    m_btnMedia->setEnabled(false);
}

void QVClassroomViewController::viewWillAppear()
{
    m_session->willAppear();
    if (m_session->isNewOpen()) {
        m_showOrHidePPTButton->setState(0);
    }
    m_recordButton->hide();
    m_uploadButton->hide();
    m_speakingArea->videoView2()->initCloseOtherCameraBtnState();
    // The stored list is dropped together with the reset of the tile's button above, so that
    // neither keeps a choice from an earlier showing.
    m_app.userDefaults().remove(u"closeOtherCameraUIDArr"_s);
}

void QVClassroomViewController::viewDidAppear()
{
    m_session->didAppear();
}

// ---- Redraws ----

void QVClassroomViewController::updateUI()
{
    if (m_session->isLeft())
        return;
    for (const auto &setter :
         {&QVCustomChangeImageButton::setOnImage, &QVCustomChangeImageButton::setOnHoverImage,
          &QVCustomChangeImageButton::setOffImage, &QVCustomChangeImageButton::setOffHoverImage})
        (m_showOrHidePPTButton->*setter)(QPixmap());
    // Setting the state it already has makes the button take up the pictures just assigned.
    m_showOrHidePPTButton->setState(m_showOrHidePPTButton->state());
    m_showOrHidePPTButton->setEnabled(false);
    updateCourseTitle();
    updateAnchorView();
    updateSpeak();
    updateListCount();
    reloadSideList();
    m_recordButton->hide();
    m_uploadButton->hide();
    const auto channel = m_app.channelInfo();
    if (m_controls)
        m_controls->setGiftButtonVisible(channel && channel->liveState == 2);
}

void QVClassroomViewController::updateCourseTitle()
{
    const auto channel = m_app.channelInfo();
    if (!channel)
        return;
    m_courseTitle->setText(u"当前课程：%1"_s.arg(channel->name));
    m_courseTime->setText(
        u"上课时间：%1 %2 - %3"_s.arg(channel->openDate, channel->startTime, channel->endTime));
    // The stage learns the live state here, so a refresh of the title also moves the stage.
    // Without a channel the method has already returned, and the old title and stage state stay.
    if (m_stage)
        m_stage->setState(channel->liveState);
}

void QVClassroomViewController::updateAnchorView()
{
    const auto channel = m_app.channelInfo();
    QVVideoView *videoView1 = m_teacherArea->videoView1();
    // The teacher's tile and card are shown only during live state 2 with a known anchor; in other
    // cases both are hidden and the stage is left as it is.
    if (!channel || channel->liveState != 2 || !channel->anchor || channel->anchorID.isEmpty()) {
        videoView1->hide();
        m_teacherArea->anchorView()->hide();
        return;
    }
    showOrHiddenVideo();
    // Both conditions are needed: videoSize 2 with maximizeUserID "7" counts as enlarged, while
    // videoSize 2 with an empty ID is treated as normal size.
    const bool enlarged = channel->videoSize == 2 && !channel->maximizeUserID.isEmpty();
    const QVMember speaker = m_speakingArea->videoView2()->userModel();
    if (!enlarged) {
        if (speaker)
            speaker->bigCameState = 2;
        if (m_stage)
            m_stage->showCourseware();
    } else {
        // When the enlarged video is the teacher's, the small tile is hidden and the card takes
        // its place. Otherwise the member in the speaker tile is marked 1, where the normal-size
        // branch marks 2.
        if (m_session->videoModel3()->uid() == channel->anchorID) {
            m_teacherArea->anchorView()->show();
            videoView1->hide();
        } else if (speaker) {
            speaker->bigCameState = 1;
        }
        QWidget *large = m_session->videoModel3()->backgroudView;
        // A large view that exists but is hidden gets the ordinary courseware call. If it is
        // showing, or there is none, the stage is asked for type 0.
        if (m_stage && large && large->isHidden())
            m_stage->showCourseware();
        else if (m_stage)
            m_stage->showCoursewareWithType(0);
    }
    // Run again because the branch above may just have hidden the teacher's tile, and the choice
    // between tile and card has to follow that.
    showOrHiddenVideo();
}

void QVClassroomViewController::showPPTModel(const std::shared_ptr<PPTModel> &model)
{
    if (!m_stage)
        return;
    // The button states choose the type pair: page courseware gives 1 with a model and 0 without,
    // media gives 3 and 2. For example, a null model while page is chosen calls changeType(0) and
    // then clears the stage's page model. With a model, the session takes it before the type
    // changes.
    if (m_btnPPT->state() == 1) {
        if (model) {
            m_session->universalPPTModel(model);
            m_stage->changeType(1);
        } else {
            m_stage->changeType(0);
            m_stage->setPptModel(nullptr);
        }
    }
    if (m_btnMedia->state() == 1) {
        if (model)
            m_session->universalPPTModel(model);
        // Unlike the page branch, a null model changes the type to 2 but does not clear a model on
        // the stage.
        m_stage->changeType(model ? 3 : 2);
    }
}

void QVClassroomViewController::selectPageCourseware()
{
    // Both states change together: showPPTModel() tests them separately, so leaving both at 1
    // would make it run both branches and end on the media type.
    m_btnMedia->setState(0);
    m_btnPPT->setState(1);
}

void QVClassroomViewController::showMediaFile()
{
    if (m_stage)
        m_stage->showCoursewareWithType(3);
}

void QVClassroomViewController::changeMediaScene(qint64 scene)
{
    if (m_stage)
        m_stage->changeMediaScene(scene);
}

void QVClassroomViewController::showOrHiddenVideo()
{
    // isHidden() reads the tile's own flag, so this also works before the window is on screen,
    // when isVisible() would be false for each child. After the call either the tile or the card
    // is unhidden, not both.
    if (!m_teacherArea->videoView1()->isHidden()) {
        m_teacherArea->anchorView()->hide();
        return;
    }
    m_teacherArea->anchorView()->show();
    m_teacherArea->fillCard();
}

void QVClassroomViewController::updateSpeak()
{
    if (m_session->isLeft())
        return;
    m_speakingArea->speakLable()->setText(u"正在发言( %1 )"_s.arg(m_app.speakUsers().count()));
    const qint64 speakType = m_session->refreshSpeakType();
    m_speakingArea->popUpButton()->setVisible(m_app.userRole() == u"1"_s);
    // For role "1" this must come before historyMode() is read below, because updatePopUpButton()
    // records the current mode there unless it is "3".
    if (m_app.userRole() == u"1"_s)
        updatePopUpButton();
    const auto look = QVClassroomRules::speakButtonLook(speakType, m_app.serialNumber());
    m_speakingArea->setSpeakButton(look.title, look.image, look.animated);
    if (m_controls)
        m_controls->audioButtonsChanged(*m_session);

    const auto channel = m_app.channelInfo();
    const QString mode = channel ? channel->currentMode() : QString();
    const QString history = m_session->historyMode();
    // Entering mode "3" from another mode leaves the speaker area as it was. For example, with
    // history "2" and mode "3" the tile or list drawn for mode "2" stays. With no history the
    // method goes on and mode "3" shows the list.
    if (!history.isEmpty() && history != u"3"_s && mode == u"3"_s)
        return;
    QVVideoView *videoView2 = m_speakingArea->videoView2();
    // The speaker tile shows a student's video under that student's name: the teacher, who may be
    // listed first, has the teacher's tile. With only the teacher speaking the list shows instead.
    const QString teacher = channel ? channel->anchorID : QString();
    QVMember first;
    for (const QVMember &speaker : m_app.speakUsers().snapshot()) {
        if (speaker && speaker->openID != teacher) {
            first = speaker;
            break;
        }
    }
    // With speakers [teacher, A] in mode "2" the loop picks A and the tile shows A. With [teacher]
    // alone, or without a channel, where the mode is an empty string, the list branch runs.
    if (mode == u"2"_s && first) {
        videoView2->setOpenID(first->openID);
        videoView2->show();
        // The list is the tile's opposite: the hidden flag is read after show(), so a tile that is
        // up hides the list.
        m_speakingArea->speakUsersListView()->setVisible(videoView2->isHidden());
    } else {
        videoView2->hide();
        m_speakingArea->speakUsersListView()->show();
        m_speakingArea->setSpeakUsers(m_app.speakUsers());
    }
}

void QVClassroomViewController::updatePopUpButton()
{
    QVPopUpButton *button = m_speakingArea->popUpButton();
    const auto channel = m_app.channelInfo();
    const QString mode = channel ? channel->currentMode() : QString();
    button->clear();
    // The button is reused, so its colours and clickable flag go back to the defaults first;
    // otherwise the grey of an earlier non-clickable look would stay on a clickable one.
    button->setBColor(QColor());
    button->setTitleColor(QColor());
    button->setBackgroundColor(QColor());
    button->setIsOK(true);
    const auto look = QVClassroomRules::modeSwitchLook(channel ? channel->liveState : 0, mode);
    button->addItems(look.items);
    if (!look.clickable) {
        button->setIsOK(false);
        button->setTitleColor(QColor(0x88, 0x88, 0x88));
        button->setBackgroundColor(QColor(0xF4, 0xF4, 0xF4));
    }
    // Mode "3" is not recorded, so the history keeps the mode that came before it: after "2" then
    // "3" it still holds "2". Without a channel an empty string is recorded, and that turns off
    // the early return in updateSpeak().
    if (mode != u"3"_s)
        m_session->setHistoryMode(mode);
}

void QVClassroomViewController::updateListCount()
{
    const QString online = u"在线 (%1)"_s.arg(m_app.liveUsers().count());
    const QString raised = u"举手 (%1)"_s.arg(m_app.handupUsers().count());
    // The same strings go to the host's tabs and to the installed side list, since which of the
    // two is visible depends on setSideList().
    m_sideListHost->onlineButton()->setStringValue(online);
    m_sideListHost->raiseHand()->setStringValue(raised);
    if (m_sideList)
        m_sideList->setListTitles(online, raised);
}

void QVClassroomViewController::reloadSideList()
{
    if (m_sideList)
        m_sideList->reloadData();
}

void QVClassroomViewController::showTipText(const QString &text)
{
    // The current tip is dismissed before the new one is made, so tips do not pile up over the
    // stage.
    if (m_tipView)
        m_tipView->dismiss();
    m_tipView = new QVTipView;
    m_tipView->setTipText(text);
    m_tipView->showWithView(m_stageHost);
}

void QVClassroomViewController::updateTeacherTile()
{
    m_teacherArea->videoView1()->updateUI();
}

void QVClassroomViewController::initCloseOtherCameraBtnState()
{
    m_speakingArea->videoView2()->initCloseOtherCameraBtnState();
}

void QVClassroomViewController::maskChanged()
{
    if (!m_session->maskUp()) {
        // At once: a mask lowers the abnormal flag as it goes, which must not happen after a
        // new mask is up.
        delete m_maskView.data();
        return;
    }
    // A mask that is already up is kept, and only its title changes. The view is sized before
    // show() because no layout places it.
    if (!m_maskView) {
        m_maskView = m_maskFactory(this);
        layoutMask();
        m_maskView->show();
        m_maskView->raise();
    }
    m_maskView->setTitle(m_session->maskTitle());
}

void QVClassroomViewController::layoutMask()
{
    // The top 40 points stay uncovered: the window's own buttons live there.
    if (m_maskView)
        m_maskView->setGeometry(0, 40, width(), qMax(0, height() - 40));
}

void QVClassroomViewController::resizeEvent(QResizeEvent *event)
{
    QVViewController::resizeEvent(event);
    // The mask and the flower animation sit outside the layouts, so they have to be placed again
    // after each resize.
    layoutMask();
    layoutGiftAnimation();
}

void QVClassroomViewController::delayChanged(qint64 lag, double usage)
{
    if (!m_indicators)
        return;
    m_indicators->setLAG(lag);
    m_indicators->setUsage(usage);
}

void QVClassroomViewController::audioButtonsChanged()
{
    if (m_controls)
        m_controls->audioButtonsChanged(*m_session);
}

void QVClassroomViewController::showAudioButtons(bool shown)
{
    if (m_controls)
        m_controls->showAudioButtons(shown);
    m_testButton->setVisible(shown);
}

void QVClassroomViewController::setCheckInTitle(const QString &title)
{
    m_userStateButton->setText(title);
}

void QVClassroomViewController::setCloudRecordEnabled(bool enabled)
{
    // Goes through popView() so that the button exists even if the popover has not been opened
    // yet. The next recordButtonEntered() sets the flag again from the live state, so the value
    // set here lasts until then.
    popView()->setCloudRecoardBtnEnabled(enabled);
}

void QVClassroomViewController::scrollSideListToBottom()
{
    if (m_sideList)
        m_sideList->scrollToBottom();
}

void QVClassroomViewController::updateMessageModel(const std::shared_ptr<QVMessageModel> &model)
{
    // An installed side list takes the message itself. Without one the session's array collects
    // it, capped at 1000 rows: the 1001st append drops the oldest row.
    if (m_sideList) {
        m_sideList->updateMessageModel(model);
        return;
    }
    auto &rows = m_session->discussArray();
    rows.append(model);
    while (rows.size() > 1000)
        rows.removeFirst();
}

void QVClassroomViewController::playFlowerAnimation()
{
    if (!m_giftAnimationView) {
        // One view is made and reused for later flowers. It lies over the side list, so it lets
        // mouse events through to the widgets below.
        m_giftAnimationView = new QVAnimationView(this);
        m_giftAnimationView->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    layoutGiftAnimation();
    m_giftAnimationView->show();
    m_giftAnimationView->raise();
    // The view is hidden only after a play that ran to its end; an unfinished one leaves it up.
    // The QPointer covers a completion that arrives after the view is gone.
    m_giftAnimationView->lottieLogo()->playWithCompletion(
        [view = QPointer<QVAnimationView>(m_giftAnimationView)](bool finished) {
            if (view && finished)
                view->hide();
        });
}

void QVClassroomViewController::layoutGiftAnimation()
{
    // As wide as the side list, 600 high, at the window's bottom right corner.
    if (!m_giftAnimationView)
        return;
    const int w = m_sideListHost->width();
    const int h = 600;
    // In a window of 1280 by 800 with a side list 320 wide this gives x 960 and y 200. In a window
    // lower than 600, y is negative and the top of the animation is cut off.
    m_giftAnimationView->setGeometry(width() - w, height() - h, w, h);
}

void QVClassroomViewController::setGiftButtonEnabled(bool enabled)
{
    if (m_controls)
        m_controls->setGiftButtonEnabled(enabled);
}

void QVClassroomViewController::presentWarning(const QVClassroomWarning &warning, bool keep)
{
    // A kept dialog replaces the earlier kept one, which is closed before m_warningVC points to
    // the new one. A dialog that is not kept leaves m_warningVC alone and is reachable through
    // lastDialog() only.
    if (keep)
        closeOpenDialog();
    auto *dialog = new QVWarningViewController;
    dialog->setTitleMessage(warning.title);
    dialog->setMessage(warning.message);
    dialog->setCheckTitle(warning.checkTitle);
    if (!warning.confirmTitle.isEmpty())
        dialog->setConfirmTitle(warning.confirmTitle);
    dialog->setWarningType(warning.warningType);
    QPointer<QVClassroomViewController> self(this);
    QPointer<QVWarningViewController> shown(dialog);
    if (warning.confirm) {
        // The pointer is cleared only if it still names this dialog, so a late answer does not
        // drop a newer one. It is cleared before the block runs, because the block may present the
        // next kept warning. The block runs even when the controller is gone, so it has to guard
        // its own captures.
        dialog->setConfirm([self, shown, block = warning.confirm](bool checked) {
            if (self && self->m_warningVC == shown)
                self->m_warningVC = nullptr;
            block(checked);
        });
    }
    if (warning.cancel) {
        dialog->setCancel([self, shown, block = warning.cancel] {
            if (self && self->m_warningVC == shown)
                self->m_warningVC = nullptr;
            block();
        });
    }
    if (keep)
        m_warningVC = dialog;
    m_lastDialog = dialog;
    dialog->presentAsModalWindow(this);
}

void QVClassroomViewController::closeOpenDialog()
{
    if (m_warningVC)
        m_warningVC->dismissController();
    m_warningVC = nullptr;
}

void QVClassroomViewController::fitWatchedLesson(bool animated, bool leaveFullScreen, bool always)
{
    auto *classroom = qobject_cast<QVWindow *>(window());
    QWidget *target = classroom ? static_cast<QWidget *>(classroom) : window();
    // Leaving full screen is all this call does in that case: it returns without fitting, so the
    // window keeps the size that toggling gives it.
    if (leaveFullScreen && classroom && classroom->buttonHidden()) {
        classroom->toggleFullScreen();
        return;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !target->isWindow())
        return;
    const QRect visible = screen->availableGeometry();
    // Unless forced, only screens up to 1280 wide are fitted; on a wider one the window keeps its
    // geometry.
    if (!always && visible.width() > 1280)
        return;
    // Leaves a margin of 5 percent on each side. An available area of 1280 by 800 at 0,0 gives a
    // frame at 64,40 of 1152 by 720.
    const QRect frame(visible.x() + visible.width() * 5 / 100, visible.y() + visible.height() * 5 / 100,
                      visible.width() * 90 / 100, visible.height() * 90 / 100);
    if (!animated) {
        target->setGeometry(frame);
        return;
    }
    // The animation is a child of the window it moves, so it goes when it stops, or with the
    // window if that is destroyed first.
    auto *animation = new QPropertyAnimation(target, "geometry", target);
    animation->setEndValue(frame);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QVClassroomViewController::closeWindow()
{
    if (QWidget *top = window(); top && top != this)
        top->close();
    else
        close();
}

void QVClassroomViewController::launchParametersArrived()
{
    m_session->reconnectClassroom();
}

void QVClassroomViewController::recordButtonEntered()
{
    QVPopView *pop = popView();
    pop->setParent(nullptr);
    pop->setLocalRecoardBtnEnabled(true);
    const auto channel = m_app.channelInfo();
    pop->setCloudRecoardBtnEnabled(channel && channel->liveState == 2);
    const QWidget *button = m_recordButton;
    pop->setParent(this);
    // The button's x is relative to its parent, so the parent's x is added to get this
    // controller's coordinates. The popover's left edge lands on the button's centre: parent x 0,
    // button x 900 and width 28 give 914.
    pop->setGeometry(button->parentWidget()->x() + button->x() + button->width() / 2, 35, 90, 60);
    // setParent() hides a widget, so the popover has to be shown again each time.
    pop->show();
    pop->raise();
}

void QVClassroomViewController::recordButtonExited()
{
    // The delay gives the pointer time to move from the button onto the popover, so the mouse is
    // checked when the timer fires, not now. Detaching the view hides it but keeps it for the next
    // time. With this as context, the timer does nothing once the controller is gone.
    QTimer::singleShot(m_session->services().timings.popViewLinger, this, [this] {
        if (m_popView && !m_popView->mouseIsOn())
            m_popView->setParent(nullptr);
    });
}

// ---- Panel calls ----

void QVClassroomViewController::speakAction()
{
    m_session->speakAction();
}

void QVClassroomViewController::sideListChosen(qint64 listType)
{
    // The type is stored before the reload, so the list is redrawn with the new choice already in
    // place.
    m_app.setListType(listType);
    reloadSideList();
}

void QVClassroomViewController::changeMICState(qint64 state, const QVMember &userModel)
{
    // Requests from the video tiles are passed on unchanged to m_tileActions, here and in the
    // three methods below; while none is set they are dropped.
    if (m_tileActions)
        m_tileActions->changeMICState(state, userModel);
}

void QVClassroomViewController::changeCameraState(qint64 state, const QVMember &userModel)
{
    if (m_tileActions)
        m_tileActions->changeCameraState(state, userModel);
}

void QVClassroomViewController::changeMaxOrMinState(qint64 state, const QVMember &userModel)
{
    if (m_tileActions)
        m_tileActions->changeMaxOrMinState(state, userModel);
}

void QVClassroomViewController::downMICWithUserModel(const QVMember &userModel)
{
    if (m_tileActions)
        m_tileActions->downMICWithUserModel(userModel);
}

/*
 * Lays out the row of classroom controls and passes what the user does to the session, the app,
 * the tools delegate or the gift object. A click on an audio button only asks the session; the
 * pictures follow when audioButtonsChanged reports the new state. Moving the mouse onto an audio
 * button opens a volume slider in the host widget, at most one at a time, and the slider reports
 * volume and mute changes back here. The gift object controls the flower button and its popover by
 * calling back into this panel.
 */
#include "QVClassroomControlsPanel.h"

#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The buttons are children of the panel, so Qt deletes them with it.
QVClassroomControlsPanel::QVClassroomControlsPanel(QVClassroomSession &session, QVGiftTimings giftTimings,
                                                   QWidget *parent)
    : QWidget(parent), m_session(session), m_app(session.app()), m_speakerButton(new QVAudioButton(this)),
      m_micButton(new QVAudioButton(this)), m_sendGiftBtn(new QVFilledButton(u"送花"_s, this)),
      m_settingButton(new QPushButton(u"设置"_s, this)), m_coursewareButton(new QPushButton(u"课件"_s, this)),
      m_uploadLogButton(new QPushButton(u"上传日志"_s, this)),
      m_onlineServiceButton(new QPushButton(u"技术支持"_s, this)),
      m_cameraSwitch(new QPushButton(u"摄像头"_s, this)),
      m_gifts(session.app(), session.services().im, *this, giftTimings)
{
    m_speakerButton->setOnImageName(u"扬声器_开"_s);
    m_speakerButton->setOffImageName(u"扬声器_关"_s);
    m_speakerButton->setMixedImageName(u"扬声器_静音"_s);
    m_micButton->setOnImageName(u"麦克风_开"_s);
    m_micButton->setOffImageName(u"麦克风_关"_s);
    m_micButton->setMixedImageName(u"麦克风_静音"_s);
    m_micButton->setBanImageName(u"麦克风_禁麦"_s);
    for (QVAudioButton *button : {m_speakerButton, m_micButton}) {
        button->setFixedSize(36, 36);
        button->setDelegate(this);
    }
    // The microphone is shown muted until the first audioButtonsChanged brings the real state.
    m_micButton->setIsMute(true);
    m_sendGiftBtn->setFixedSize(72, 30);
    m_sendGiftBtn->setCornerRadius(15);
    setGiftImage(u"送花"_s);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_speakerButton);
    layout->addWidget(m_micButton);
    layout->addWidget(m_cameraSwitch);
    layout->addStretch(1);
    layout->addWidget(m_sendGiftBtn);
    layout->addSpacing(16);
    for (QPushButton *tool :
         {m_settingButton, m_coursewareButton, m_uploadLogButton, m_onlineServiceButton}) {
        tool->setFlat(true);
        layout->addWidget(tool);
    }
    // The role is read once, here: only role "1" gets the courseware button and the camera switch.
    m_coursewareButton->setVisible(m_app.userRole() == u"1"_s);
    m_cameraSwitch->setVisible(m_app.userRole() == u"1"_s);
    m_cameraSwitch->setCheckable(true);
    // A checkable button has already flipped itself when the click arrives, so the answer has the
    // last word. Switched on outside a live lesson, it arrives with on true, cameraSwitched gives
    // false, and it falls back to off. setChecked raises no click, so this does not repeat itself.
    connect(m_cameraSwitch, &QPushButton::clicked, this,
            [this](bool on) { m_cameraSwitch->setChecked(m_tools ? m_tools->cameraSwitched(on) : false); });
    connect(m_settingButton, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->settingPressed();
    });
    connect(m_coursewareButton, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->coursewarePressed();
    });
    connect(m_uploadLogButton, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->uploadLogPressed();
    });
    connect(m_onlineServiceButton, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->onlineServicePressed();
    });

    connect(m_speakerButton, &QPushButton::clicked, this, [this] { m_session.speakerAction(); });
    connect(m_micButton, &QPushButton::clicked, this, [this] { m_session.microphoneAction(); });
    connect(m_sendGiftBtn, &QPushButton::clicked, this, [this] { m_gifts.sendGiftAction(); });
}

QWidget *QVClassroomControlsPanel::host() const
{
    // Sliders and the popover are placed in this widget because they are larger than the row of
    // buttons. Without a set host it is the panel's own window.
    return m_host ? m_host.data() : window();
}

// ---- QVClassroomControls ----

void QVClassroomControlsPanel::audioButtonsChanged(const QVClassroomSession &session)
{
    // Off (0) while the device cannot be used, else On (1) or Mixed (-1, muted).
    m_speakerButton->setIsMute(session.speakerMuted());
    m_speakerButton->setState(!session.speakerAvailable() ? 0 : session.speakerMuted() ? -1 : 1);
    m_speakerButton->setIsAvailable(session.speakerAvailable());
    m_micButton->setIsMute(session.micMuted());
    m_micButton->setState(!session.micAvailable() ? 0 : session.micMuted() ? -1 : 1);
    m_micButton->setIsAvailable(session.micAvailable());
    // Value 6 bans the microphone only; audioEntered refuses its slider for the same value.
    m_micButton->setIsBan(session.app().speakType() == 6);
}

void QVClassroomControlsPanel::showAudioButtons(bool shown)
{
    m_speakerButton->setVisible(shown);
    m_micButton->setVisible(shown);
}

void QVClassroomControlsPanel::setGiftButtonVisible(bool visible)
{
    m_sendGiftBtn->setVisible(visible);
}

void QVClassroomControlsPanel::setGiftButtonEnabled(bool enabled)
{
    m_sendGiftBtn->setEnabled(enabled);
}

// ---- The volume pop-ups ----

QRect QVClassroomControlsPanel::sliderFrame(QVAudioButton *button) const
{
    // The column (28 wide) centred over the button, so that its mute area lies on the button's
    // picture instead of half of it; y 4 above the host's bottom edge (the layout counts y upward).
    QWidget *view = host();
    constexpr int kUpY = 4, kWidth = 60, kHeight = 160, kColumn = 28;
    // For a button 36 wide at x 100 in the host, the centre is 118 and x becomes 118 - 14 = 104.
    // In a host 600 high, y is 600 - 4 - 160 = 436. The frame is wider than the column and reaches
    // further to the right.
    const int x = button->mapTo(view, QPoint(button->width() / 2, 0)).x() - kColumn / 2;
    return QRect(x, view->height() - kUpY - kHeight, kWidth, kHeight);
}

void QVClassroomControlsPanel::dropSlider(QPointer<AudioSliderView> &slider)
{
    if (AudioSliderView *open = slider) {
        // Cleared before the removal, so that a callback during it finds the slider already
        // forgotten.
        slider = nullptr;
        open->removeFromSuperview();
    }
}

void QVClassroomControlsPanel::audioEntered(QVAudioButton *button)
{
    // Hover areas report only while the window is active.
    const auto channel = m_app.channelInfo();
    // State 0 is the unusable device set in audioButtonsChanged. A missing channel or a liveType
    // other than 1 also means no slider.
    if (!isActiveWindow() || button->state() == 0 || !channel || channel->liveType != 1)
        return;
    if (button == m_micButton && m_app.speakType() == 6)
        return;
    const bool speaker = button == m_speakerButton;
    // The other button's slider goes first, even if this button's own is already open, so moving
    // between the buttons swaps the sliders.
    if (speaker) {
        QVLogInfo("鼠标进入扬声器位置");
        dropSlider(m_micSlider);
    } else {
        QVLogInfo("鼠标进入麦克风位置");
        dropSlider(m_speakerSlider);
    }
    QPointer<AudioSliderView> &slot = speaker ? m_speakerSlider : m_micSlider;
    // Entering the button again keeps the open slider instead of stacking a second one on it.
    if (slot)
        return;
    auto *slider = new AudioSliderView(m_app, sliderFrame(button), host());
    slider->setType(speaker ? 0 : 1);
    slider->setDeleagte(this);
    slider->show();
    // Puts the slider above the host's other children, which would otherwise be able to cover it.
    slider->raise();
    slot = slider;
}

void QVClassroomControlsPanel::sliderRemoveFromSuperview(AudioSliderView *slider)
{
    // Forgets only the slider that reports; one that was already dropped matches neither pointer
    // and changes nothing.
    if (slider == m_speakerSlider)
        m_speakerSlider = nullptr;
    if (slider == m_micSlider)
        m_micSlider = nullptr;
}

void QVClassroomControlsPanel::changeMute(bool mute, qint64 type)
{
    // The types are those given in audioEntered: 0 for the speaker, 1 for the microphone. Any
    // other value is ignored.
    if (type == 1)
        m_session.changeMicMute(mute);
    else if (type == 0)
        m_session.changeSpeakerMute(mute);
}

void QVClassroomControlsPanel::callbackFromSuperview(AudioSliderView *slider, qint64 value)
{
    const qint64 type = slider->type();
    if (type == 1)
        m_app.setRecordingVolume(value);
    else if (type == 0)
        m_app.setPlayoutVolume(value);
    // Raising the volume also ends the mute. A muted slider moved to 30 stores 30 and then
    // unmutes; moved to 0 it stores 0 and stays muted. An unmuted device is not muted by 0 here.
    const bool muted = type == 1 ? m_session.micMuted() : m_session.speakerMuted();
    if (value > 0 && muted)
        changeMute(false, type);
}

void QVClassroomControlsPanel::speakerAction()
{
    m_session.speakerAction();
}

void QVClassroomControlsPanel::microphoneAction()
{
    m_session.microphoneAction();
}

// ---- The flower ----

QVSendGiftAlertViewController *QVClassroomControlsPanel::popverView()
{
    // Made on first use, and again when the host has changed, because the old popover is a child
    // of the former host. On the first call the delete meets a null pointer and does nothing.
    if (!m_popverView || m_popverView->parentWidget() != host()) {
        delete m_popverView;
        m_popverView = new QVSendGiftAlertViewController(host());
        m_popverView->setDelegate(this);
    }
    return m_popverView;
}

void QVClassroomControlsPanel::setGiftImage(const QString &name)
{
    m_giftImage = name;
    // The picture's name also decides the colours: one name means chosen, any other gets the ready
    // and unavailable pair.
    const bool pressed = name == u"送花选中"_s;
    const QVFilledButton::Colors chosen{QColor(0xff, 0x6f, 0x8c), Qt::white};
    const QVFilledButton::Colors ready{QColor(0xff, 0xe4, 0xea), QColor(0xff, 0x4f, 0x73)};
    const QVFilledButton::Colors unavailable{QColor(0xee, 0xee, 0xee), QColor(0xaa, 0xaa, 0xaa)};
    // Chosen, the flower keeps its colours while the button waits disabled.
    if (pressed)
        m_sendGiftBtn->setColors(chosen);
    else
        m_sendGiftBtn->setColors(ready, unavailable);
    m_sendGiftBtn->setIcon(QVControl::iconNamed(name));
}

void QVClassroomControlsPanel::setGiftActionEnabled(bool enabled)
{
    m_sendGiftBtn->setEnabled(enabled);
}

void QVClassroomControlsPanel::showGiftPopover(qint64 price)
{
    // Goes through popverView(), so the popover belongs to the current host before it is placed at
    // the button.
    popverView()->showAt(m_sendGiftBtn, price);
}

void QVClassroomControlsPanel::closeGiftPopover()
{
    // Uses the member directly, since popverView() would create a popover just to close it.
    if (m_popverView)
        m_popverView->closePopover();
}

void QVClassroomControlsPanel::sureSendGift()
{
    m_gifts.sureSendGift();
}

bool QVClassroomControlsPanel::popoverShouldClose()
{
    // The gift object decides, since it knows how far the sending has got.
    return m_gifts.popoverShouldClose();
}

// The user's controls at the bottom of the classroom: the speaker and microphone buttons with
// their hover volume pop-ups (at most one open), and the flower button with its pop-over.
// Installed with QVClassroomViewController::setControls; the pop-ups live in the host view.
#pragma once

#include "Corvalo/Classroom/Controls/AudioSliderView.h"
#include "Corvalo/Classroom/Controls/QVClassroomGifts.h"
#include "Corvalo/Classroom/Controls/QVSendGiftAlertViewController.h"
#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"
#include "Corvalo/CustomView/QVAudioButton/QVAudioButton.h"
#include "Corvalo/CustomView/QVButton/QVFilledButton.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QVApp;

// Main thread: the tool buttons at the right of the bar.
class QVClassroomToolsDelegate
{
public:
    virtual ~QVClassroomToolsDelegate() = default;
    virtual void settingPressed() = 0;
    virtual void coursewarePressed() = 0;
    virtual void uploadLogPressed() = 0;
    virtual void onlineServicePressed() = 0;
    // The teacher's camera switch; answers the switch's state afterwards.
    virtual bool cameraSwitched(bool on) = 0;
};

// Main thread.
class QVClassroomControlsPanel final : public QWidget,
                                       public QVClassroomControls,
                                       private QVAudioButtonDelegate,
                                       private AudioSliderViewDeleagte,
                                       private QVGiftButtonView,
                                       private QVSendGiftAlertViewControllerDelegate
{
    Q_OBJECT

public:
    explicit QVClassroomControlsPanel(QVClassroomSession &session, QVGiftTimings giftTimings = {},
                                      QWidget *parent = nullptr);

    // The view that holds the pop-ups (the classroom controller's view); the window when unset.
    void setPopUpHost(QWidget *host) { m_host = host; }
    void setToolsDelegate(QVClassroomToolsDelegate *delegate) { m_tools = delegate; }

    // QVClassroomControls
    QWidget *controlsWidget() override { return this; }
    void audioButtonsChanged(const QVClassroomSession &session) override;
    void showAudioButtons(bool shown) override;
    void setGiftButtonVisible(bool visible) override;
    void setGiftButtonEnabled(bool enabled) override;

    // QVAudioButtonDelegate: the hover pop-ups.
    void audioEntered(QVAudioButton *button) override;

    QVAudioButton *speakerButton() const { return m_speakerButton; }
    QVAudioButton *micButton() const { return m_micButton; }
    QPushButton *sendGiftBtn() const { return m_sendGiftBtn; }
    QString giftImage() const { return m_giftImage; }
    QPushButton *settingButton() const { return m_settingButton; }
    // Shown to the teacher only.
    QPushButton *coursewareButton() const { return m_coursewareButton; }
    QPushButton *uploadLogButton() const { return m_uploadLogButton; }
    QPushButton *onlineServiceButton() const { return m_onlineServiceButton; }
    // Checkable; shown to the teacher only.
    QPushButton *cameraSwitch() const { return m_cameraSwitch; }
    AudioSliderView *speakerSlider() const { return m_speakerSlider; }
    AudioSliderView *micSlider() const { return m_micSlider; }
    QVSendGiftAlertViewController *popverView();
    QVClassroomGifts &gifts() { return m_gifts; }

private:
    QWidget *host() const;
    QRect sliderFrame(QVAudioButton *button) const;
    void dropSlider(QPointer<AudioSliderView> &slider);

    // AudioSliderViewDeleagte
    void sliderRemoveFromSuperview(AudioSliderView *slider) override;
    void callbackFromSuperview(AudioSliderView *slider, qint64 value) override;
    void changeMute(bool mute, qint64 type) override;
    void speakerAction() override;
    void microphoneAction() override;
    // QVGiftButtonView
    void setGiftImage(const QString &name) override;
    void setGiftActionEnabled(bool enabled) override;
    void showGiftPopover(qint64 price) override;
    void closeGiftPopover() override;
    // QVSendGiftAlertViewControllerDelegate
    void sureSendGift() override;
    bool popoverShouldClose() override;

    QVClassroomSession &m_session;
    QVApp &m_app;
    QPointer<QWidget> m_host;
    QVAudioButton *m_speakerButton;
    QVAudioButton *m_micButton;
    QVFilledButton *m_sendGiftBtn;
    QPushButton *m_settingButton;
    QPushButton *m_coursewareButton;
    QPushButton *m_uploadLogButton;
    QPushButton *m_onlineServiceButton;
    QPushButton *m_cameraSwitch;
    QVClassroomToolsDelegate *m_tools = nullptr;
    QString m_giftImage;
    QPointer<AudioSliderView> m_speakerSlider;
    QPointer<AudioSliderView> m_micSlider;
    QPointer<QVSendGiftAlertViewController> m_popverView;
    QVClassroomGifts m_gifts;
};

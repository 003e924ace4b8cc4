// The speaker check page: output devices, a random test sound and the question which one was heard.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"
#include "Corvalo/CustomView/QVAudioButton/QVAudioButton.h"
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckRelay.h"
#include "Corvalo/Setting/QVSettingPage.h"
#include "Corvalo/Setting/TestSpeaker/SpeakerCheckSession.h"
#include "Corvalo/Setting/VolumeViews/VAView.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

// Receives the outcome of the check. A listener passed through setSettingDelegate must be a
// QObject that also implements this interface, since it is found by dynamic_cast.
class TestSpeakerViewDelegate
{
public:
    virtual ~TestSpeakerViewDelegate() = default;
    // 2 passed, 3 failed.
    virtual void testSpeakerCompleteWithTestType(qint64 type) = 0;
};

// Main thread.
class TestSpeakerView : public QVSettingPage,
                        private SpeakerCheckDisplay,
                        private QVAudioButtonDelegate,
                        private VAViewDelegate
{
    Q_OBJECT

public:
    // Needs services.av to be set, because the constructor dereferences it for the relay.
    explicit TestSpeakerView(const QVDeviceCheckServices &services, QWidget *parent = nullptr);
    // Stops the test sound before the page goes.
    ~TestSpeakerView() override;

    void setSettingDelegate(QObject *controller) override;
    TestSpeakerViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(TestSpeakerViewDelegate *delegate) { m_delegate.reset(delegate); }

    // The session is made in the constructor and kept until the page goes, so the reference is
    // good for the page's lifetime.
    SpeakerCheckSession &session() { return *m_session; }
    QComboBox *popUpButton() const { return m_popUpButton; }
    VAView *vaView() const { return m_vaView; }
    QPushButton *play() const { return m_play; }
    QWidget *audioStackView() const { return m_audioStackView; }
    // By tag, 100 to 103.
    QVAudioButton *soundButton(int tag) const;
    // Null for a tag without a caption.
    QLabel *soundCaption(int tag) const;

private:
    void buildViews();
    void awakeFromNib();

    // The session calls these five to change the page; they must not call back into it.
    void showDevices(const QStringList &titles, int selectedRow) override;
    void showVolume(quint64 volume) override;
    void showPlaying(bool playing) override;
    void showSoundButtons(bool shown) override;
    void resetSoundButtons() override;

    void audioEntered(QVAudioButton *button) override;
    void audioExited(QVAudioButton *button) override;
    void changeVolume(quint64 volume) override;

    QVWeakDelegate<TestSpeakerViewDelegate> m_delegate;
    QComboBox *m_popUpButton = nullptr;
    VAView *m_vaView = nullptr;
    QPushButton *m_play = nullptr;
    QWidget *m_audioStackView = nullptr;
    // Runs parallel to m_soundCaptions: index i in both belongs to tag 100 + i. The widgets are
    // children of m_audioStackView, so the lists don't own them.
    QList<QVAudioButton *> m_soundButtons;
    QList<QLabel *> m_soundCaptions;
    // Keep this below the widget members and above the relay. Members are destroyed in reverse
    // order, so the relay and its callback go before the session, and the session goes while the
    // lists and child widgets still exist.
    std::unique_ptr<SpeakerCheckSession> m_session;
    std::unique_ptr<QVDeviceCheckRelay> m_relay;
};

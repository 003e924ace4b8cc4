// The microphone check page: input devices, the level meter of the running test and the answer
// whether the meter reacts.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckRelay.h"
#include "Corvalo/Setting/QVSettingPage.h"
#include "Corvalo/Setting/TestMIC/MicCheckSession.h"
#include "Corvalo/Setting/VolumeViews/VAView.h"
#include "Corvalo/Setting/VolumeViews/VMView.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

// Receives the answer once the user has given it. The page finds it by casting the settings
// controller, so a controller that wants the result has to derive from this class.
class TestMICViewDelegate
{
public:
    virtual ~TestMICViewDelegate() = default;
    // 2 passed, 3 failed.
    virtual void testMICCompleteWithTestType(qint64 type) = 0;
};

// Main thread.
class TestMICView : public QVSettingPage, private MicCheckDisplay, private VAViewDelegate
{
    Q_OBJECT

public:
    // services.av must not be null, as the constructor dereferences it for the relay. The device
    // set-up is queued, so the pop-up is still empty when the constructor returns.
    explicit TestMICView(const QVDeviceCheckServices &services, QWidget *parent = nullptr);
    // Stops the microphone test before the page goes.
    ~TestMICView() override;

    void setSettingDelegate(QObject *controller) override;
    TestMICViewDelegate *delegate() const { return m_delegate.get(); }
    // The page doesn't own the delegate; null removes it.
    void setDelegate(TestMICViewDelegate *delegate) { m_delegate.reset(delegate); }

    // The session is made in the constructor and lives as long as the page, so the reference must
    // not be kept longer.
    MicCheckSession &session() { return *m_session; }
    QComboBox *popUpButton() const { return m_popUpButton; }
    VMView *vmView() const { return m_vmView; }
    VAView *vaView() const { return m_vaView; }
    QPushButton *canButton() const { return m_can; }
    QPushButton *cantButton() const { return m_cant; }
    // The permission alert while it is shown.
    QMessageBox *permissionAlert() const { return m_alert; }

private:
    void buildViews();
    void awakeFromNib();

    // Called by the session through its MicCheckDisplay reference, hence private here.
    void showDevices(const QStringList &titles, int selectedRow) override;
    void showVolume(quint64 volume) override;
    void showLevel(qint64 level) override;
    void showPermissionAlert() override;
    // The opposite direction: the volume view reports the user's change, which goes to the
    // session.
    void changeVolume(quint64 volume) override;

    QVWeakDelegate<TestMICViewDelegate> m_delegate;
    // This widget and those below are children of the page and are deleted by Qt.
    QComboBox *m_popUpButton = nullptr;
    VMView *m_vmView = nullptr;
    VAView *m_vaView = nullptr;
    QPushButton *m_can = nullptr;
    QPushButton *m_cant = nullptr;
    QPointer<QMessageBox> m_alert;
    // Must stay declared before m_relay: members are destroyed in reverse order, and the relay's
    // handler calls into the session.
    std::unique_ptr<MicCheckSession> m_session;
    std::unique_ptr<QVDeviceCheckRelay> m_relay;
};

// The speaker and microphone buttons: a picture chosen by name for On (1), Off (0) and Mixed (-1,
// muted), overridden while the device is not available or the microphone is banned. The action goes
// out only while the button is enabled, available and not banned; hovering is told to the delegate.
#pragma once

#include "Corvalo/CustomView/Common/QVPictureButton.h"
#include "Corvalo/CustomView/Common/QVWeakDelegate.h"

class QVAudioButton;

class QVAudioButtonDelegate
{
public:
    virtual ~QVAudioButtonDelegate() = default;
    virtual void audioEntered(QVAudioButton *button) {}
    virtual void audioExited(QVAudioButton *button) {}
};

// Main thread.
class QVAudioButton : public QVPictureButton
{
    Q_OBJECT

public:
    explicit QVAudioButton(QWidget *parent = nullptr);

    // Called by window code after setupUi: applies the interface file's state and enabled flag.
    void awakeFromUi();

    void setState(qint64 state);
    qint64 state() const;
    QString stateString() const { return m_stateString; }

    // The state names answer noAvailableImageName() while the device is not available.
    QString onImageName() const;
    void setOnImageName(const QString &name) { m_onImageName = name; }
    QString offImageName() const;
    void setOffImageName(const QString &name) { m_offImageName = name; }
    QString mixedImageName() const;
    void setMixedImageName(const QString &name) { m_mixedImageName = name; }
    QString noAvailableImageName() const { return m_noAvailableImageName; }
    void setNoAvailableImageName(const QString &name) { m_noAvailableImageName = name; }
    QString banImageName() const { return m_banImageName; }
    void setBanImageName(const QString &name) { m_banImageName = name; }

    bool isAvailable() const { return m_isAvailable; }
    void setIsAvailable(bool available);
    bool isBan() const { return m_isBan; }
    void setIsBan(bool ban);
    bool isMute() const { return m_isMute; }
    void setIsMute(bool mute);

    // YES also enables the widget, NO leaves it enabled; both store the flag.
    void setButtonEnabled(bool enabled);
    void setIdEnabled(bool enabled) { m_idEnabled = enabled; }
    bool idEnabled() const { return m_idEnabled; }

    bool isActionAllowed() const override;

    // The name of the picture on show; empty before one was shown.
    QString shownImageName() const { return m_shownImageName; }

    QVAudioButtonDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QVAudioButtonDelegate *delegate) { m_delegate.reset(delegate); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showImageNamed(const QString &name);

    qint64 m_state = 0;
    QString m_stateString;
    QString m_onImageName, m_offImageName, m_mixedImageName, m_noAvailableImageName, m_banImageName;
    QString m_shownImageName;
    bool m_isAvailable = false;
    bool m_isBan = false;
    bool m_isMute = false;
    bool m_idEnabled = false;
    QVWeakDelegate<QVAudioButtonDelegate> m_delegate;
};

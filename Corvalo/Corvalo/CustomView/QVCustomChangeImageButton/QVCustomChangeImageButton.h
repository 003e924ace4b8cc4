// A two-state (on/off) picture button with its own pictures while hovered, the pointing hand while
// hovered, and hover calls to its delegate. A disabled button ignores hovering.
#pragma once

#include "Corvalo/CustomView/Common/QVPictureButton.h"
#include "Corvalo/CustomView/Common/QVWeakDelegate.h"

class QVCustomChangeImageButton;

class QVCustomChangeImageButtonDelegate
{
public:
    virtual ~QVCustomChangeImageButtonDelegate() = default;
    virtual void customChangeImageButtonEntered(QVCustomChangeImageButton *button) {}
    virtual void customChangeImageButtonExited(QVCustomChangeImageButton *button) {}
};

// Main thread.
class QVCustomChangeImageButton : public QVPictureButton
{
    Q_OBJECT

public:
    explicit QVCustomChangeImageButton(QWidget *parent = nullptr);

    // Called by window code after setupUi: adds the hover area and shows the state's picture.
    void awakeFromUi();
    // Adds the hover area of a button made in code.
    void codeAddArea();
    bool hasHoverArea() const { return m_hasArea; }

    // 1 is on, anything else off; shows onImage or offImage.
    void setState(qint64 state);
    qint64 state() const { return m_state; }

    // Image setters only store: the picture changes at the next state or hover change.
    QPixmap onImage() const { return m_onImage; }
    void setOnImage(const QPixmap &image) { m_onImage = image; }
    QPixmap onHoverImage() const { return m_onHoverImage; }
    void setOnHoverImage(const QPixmap &image) { m_onHoverImage = image; }
    QPixmap offImage() const { return m_offImage; }
    void setOffImage(const QPixmap &image) { m_offImage = image; }
    QPixmap offHoverImage() const { return m_offHoverImage; }
    void setOffHoverImage(const QPixmap &image) { m_offHoverImage = image; }

    QVCustomChangeImageButtonDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QVCustomChangeImageButtonDelegate *delegate) { m_delegate.reset(delegate); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hoverReports() const;
    QPixmap plainImage() const { return m_state == 1 ? m_onImage : m_offImage; }

    qint64 m_state = 0;
    bool m_hasArea = false;
    QPixmap m_onImage, m_onHoverImage, m_offImage, m_offHoverImage;
    QVWeakDelegate<QVCustomChangeImageButtonDelegate> m_delegate;
};

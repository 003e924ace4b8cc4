// The classroom's own speaker, microphone and flower buttons, until the controls panel replaces
// them (QVClassroomViewController::setControls).
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"

#include <QWidget>

class QPushButton;
class QVAudioButton;

// Main thread.
class QVClassroomControlsBar final : public QWidget, public QVClassroomControls
{
    Q_OBJECT

public:
    // No member holds the session, so later states come in through audioButtonsChanged, which is
    // handed the session again.
    explicit QVClassroomControlsBar(QVClassroomSession &session, QWidget *parent = nullptr);

    // The bar is both the panel and its widget, so it can be placed directly, with no wrapper.
    QWidget *controlsWidget() override { return this; }
    void audioButtonsChanged(const QVClassroomSession &session) override;
    void showAudioButtons(bool shown) override;
    void setGiftButtonVisible(bool visible) override;
    void setGiftButtonEnabled(bool enabled) override;

    QVAudioButton *speakerButton() const { return m_speakerButton; }
    QVAudioButton *micButton() const { return m_micButton; }
    QPushButton *sendGiftBtn() const { return m_sendGiftBtn; }

private:
    // These pointers have no default values, so the constructor must set all three before an
    // accessor is called.
    QVAudioButton *m_speakerButton;
    QVAudioButton *m_micButton;
    QPushButton *m_sendGiftBtn;
};

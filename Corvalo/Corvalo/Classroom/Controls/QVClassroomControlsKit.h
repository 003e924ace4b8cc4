// Installs the user's controls into a classroom window: the controls panel (audio, flower,
// tools), the video tiles' actions, the camera-hiding result, the speaking-mode pop-up and the
// device-check button. One per window, made after the controller and destroyed before it.
#pragma once

#include "Corvalo/Classroom/Controls/QVClassroomControlActions.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"

#include <memory>

class QVClassroomViewController;

// Main thread.
class QVClassroomControlsKit final : private QVClassroomToolsDelegate
{
public:
    // Seams left empty get the window's own parts (mode pop-up, speaking tile).
    QVClassroomControlsKit(QVClassroomViewController &controller, QVClassroomControlSeams seams,
                           QVGiftTimings giftTimings = {});
    ~QVClassroomControlsKit() override;

    QVClassroomControlsPanel &panel() const { return *m_panel; }
    QVClassroomControlActions &actions() const { return *m_actions; }

private:
    void settingPressed() override;
    void coursewarePressed() override;
    void uploadLogPressed() override;
    void onlineServicePressed() override;
    bool cameraSwitched(bool on) override;

    QVClassroomViewController &m_controller;
    QVClassroomControlsPanel *m_panel; // owned by the window
    std::unique_ptr<QVClassroomControlActions> m_actions;
};

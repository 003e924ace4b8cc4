// The session's part of the user's audio controls that the volume pop-ups use.
#include "Corvalo/Classroom/Session/QVClassroomSession.h"

void QVClassroomSession::changeSpeakerMute(bool mute)
{
    // The pop-up crossing zero: the button's look only; the volume itself went through QVApp.
    m_speakerMuted = mute;
    if (m_view)
        m_view->audioButtonsChanged();
}

/*
 * A row of speaker, microphone and gift buttons. Speaker and microphone clicks are handed to the
 * session, and the bar changes no audio state itself; the buttons are redrawn from the session's
 * values when audioButtonsChanged() is called.
 */
#include "QVClassroomControlsBar.h"

#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/CustomView/QVAudioButton/QVAudioButton.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

QVClassroomControlsBar::QVClassroomControlsBar(QVClassroomSession &session, QWidget *parent)
    : QWidget(parent), m_speakerButton(new QVAudioButton(this)), m_micButton(new QVAudioButton(this)),
      m_sendGiftBtn(new QPushButton(u"送花"_s, this))
{
    m_speakerButton->setOnImageName(u"扬声器_开"_s);
    m_speakerButton->setOffImageName(u"扬声器_关"_s);
    m_speakerButton->setMixedImageName(u"扬声器_静音"_s);
    m_micButton->setOnImageName(u"麦克风_开"_s);
    m_micButton->setOffImageName(u"麦克风_关"_s);
    m_micButton->setMixedImageName(u"麦克风_静音"_s);
    m_micButton->setBanImageName(u"麦克风_禁麦"_s);
    for (QVAudioButton *button : {m_speakerButton, m_micButton})
        button->setFixedSize(36, 36);
    // Shows the microphone as muted until the first audioButtonsChanged() brings the real state.
    m_micButton->setIsMute(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_speakerButton);
    layout->addWidget(m_micButton);
    layout->addStretch(1);
    layout->addWidget(m_sendGiftBtn);

    // Only a pointer is kept, so the session must outlive the bar or at least its last click.
    QVClassroomSession *target = &session;
    connect(m_speakerButton, &QPushButton::clicked, this, [target] { target->speakerAction(); });
    connect(m_micButton, &QPushButton::clicked, this, [target] { target->microphoneAction(); });
}

// Copies the whole state each time, so repeated calls do no harm and no earlier value needs
// remembering. The ban picture applies to speak type 6 alone; any other type lifts it.
void QVClassroomControlsBar::audioButtonsChanged(const QVClassroomSession &session)
{
    m_speakerButton->setIsAvailable(session.speakerAvailable());
    m_speakerButton->setIsMute(session.speakerMuted());
    m_micButton->setIsAvailable(session.micAvailable());
    m_micButton->setIsMute(session.micMuted());
    m_micButton->setIsBan(session.app().speakType() == 6);
}

void QVClassroomControlsBar::showAudioButtons(bool shown)
{
    m_speakerButton->setVisible(shown);
    m_micButton->setVisible(shown);
}

void QVClassroomControlsBar::setGiftButtonVisible(bool visible)
{
    m_sendGiftBtn->setVisible(visible);
}

void QVClassroomControlsBar::setGiftButtonEnabled(bool enabled)
{
    m_sendGiftBtn->setEnabled(enabled);
}

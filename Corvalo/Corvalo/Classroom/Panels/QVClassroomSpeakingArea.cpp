/*
 * Lays out the speaking widgets in one column and turns their signals into delegate calls. It
 * holds no speaking state of its own: the setters pass titles, pictures and members straight to
 * the child widgets, and callers reach the rest through the accessors. Without a delegate, a press
 * or a mode choice does nothing.
 */
#include "QVClassroomSpeakingArea.h"

#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Controls/QVSpeakUsersListView.h"
#include "Corvalo/CustomView/QVPopUpButton/QVPopUpButton.h"
#include "Corvalo/CustomView/QVVideoView/QVVideoView.h"
#include "Corvalo/QVAppManager/AVManager/QVViewPinning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

QVClassroomSpeakingArea::QVClassroomSpeakingArea(QVApp &app, AVManager &av, QVImageLoader &loader,
                                                 QWidget *parent)
    : QWidget(parent), m_speakLable(new QLabel(this)), m_speakButton(new QVSpeakButton(app, true, this)),
      m_popUpButton(new QVPopUpButton(this)), m_videoView2(new QVVideoView(app, av, loader, this)),
      m_preview2(new QWidget(m_videoView2)), m_speakUsersListView(new QVSpeakUsersListView(app, loader, this))
{
    // Lowered so that the tile's other child widgets stay visible above the canvas.
    m_preview2->lower();
    QVViewPinning::pinToEdges(m_preview2);
    m_videoView2->setMinimumHeight(150);
    // The layout gives a hidden widget no room, so the members' list has the full height until the
    // tile is shown. After that the two share the stretch 1 to 1.
    m_videoView2->hide();
    m_popUpButton->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(m_speakLable);
    top->addStretch(1);
    top->addWidget(m_popUpButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(m_videoView2, 1);
    layout->addWidget(m_speakUsersListView, 1);
    layout->addWidget(m_speakButton);

    connect(m_speakButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->speakAction();
    });
    // The activated signal comes from a user's choice only, so setting the current index in code
    // doesn't call the delegate back. It also fires when the same item is chosen again.
    connect(m_popUpButton, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_delegate)
            m_delegate->modeChosen(index);
    });
}

void QVClassroomSpeakingArea::setSpeakButton(const QString &title, const QString &image, bool animated)
{
    m_speakButton->setSpeakTitle(title);
    m_speakButton->setSpeakImage(image, animated);
}

QString QVClassroomSpeakingArea::speakButtonImage() const
{
    return m_speakButton->speakImage();
}

void QVClassroomSpeakingArea::setSpeakUsers(const QVMemberList &users)
{
    m_speakUsersListView->setModels(users);
}

// This delegate is separate from the area's own m_delegate, and setting one leaves the other as it
// was.
void QVClassroomSpeakingArea::setSpeakUsersDelegate(QVSpeakUsersListDelegate *delegate)
{
    m_speakUsersListView->setDelegate(delegate);
}

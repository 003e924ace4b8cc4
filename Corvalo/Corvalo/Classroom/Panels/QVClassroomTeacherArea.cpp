/*
 * Stacks the teacher's video tile and card in the same rectangle and fills the card from the app's
 * current channel. Both start hidden, and this code never shows either, so the caller decides
 * which one is seen. fillCard reads the channel anew on each call and keeps only the last picture
 * address and microphone picture name between calls.
 */
#include "QVClassroomTeacherArea.h"

#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/CustomView/Decorative/QVRoundImageView.h"
#include "Corvalo/CustomView/QVTagTextField/QVTagTextField.h"
#include "Corvalo/CustomView/QVVideoView/QVVideoView.h"
#include "Corvalo/QVAppManager/AVManager/QVViewPinning.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QLabel>
#include <QMovie>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMicSide = 24;
}

// The initializers depend on the order of the members: the tile and the card must exist before the
// widgets parented to them, and the microphone label before the movie it owns.
QVClassroomTeacherArea::QVClassroomTeacherArea(QVApp &app, AVManager &av, QVImageLoader &loader,
                                               QWidget *parent)
    : QWidget(parent), m_app(app), m_loader(loader), m_videoView1(new QVVideoView(app, av, loader, this)),
      m_preview1(new QWidget(m_videoView1)), m_anchorView(new QWidget(this)),
      m_avatar(new QVRoundImageView(m_anchorView)), m_avatarTag(new QVTagTextField(m_anchorView)),
      m_avatarName(new QLabel(m_anchorView)), m_avatarMic(new QLabel(m_anchorView)),
      m_avatarMicMovie(QVControl::movieNamed(u"老师_Gif"_s, m_avatarMic))
{
    // The canvas host goes below the tile's own controls.
    m_preview1->lower();
    QVViewPinning::pinToEdges(m_preview1);
    m_avatar->setFixedSize(72, 72);
    m_avatar->awakeFromUi();
    m_avatarTag->awakeFromUi();
    m_avatarTag->setFixedSize(36, 18);
    QFont tagFont = m_avatarTag->font();
    tagFont.setPixelSize(12);
    m_avatarTag->setFont(tagFont);
    m_avatarMic->setFixedSize(kMicSide, kMicSide);
    m_avatarMic->setAlignment(Qt::AlignCenter);
    // Frames are scaled to the label's fixed 24 by 24, the size also asked for the still picture.
    m_avatarMicMovie->setScaledSize({kMicSide, kMicSide});
    m_avatarName->setAlignment(Qt::AlignCenter);
    auto *card = new QVBoxLayout(m_anchorView);
    card->addStretch(1);
    card->addWidget(m_avatar, 0, Qt::AlignHCenter);
    card->addWidget(m_avatarName, 0, Qt::AlignHCenter);
    card->addWidget(m_avatarTag, 0, Qt::AlignHCenter);
    card->addWidget(m_avatarMic, 0, Qt::AlignHCenter);
    card->addStretch(1);
    m_anchorView->setAutoFillBackground(true);
    QPalette background = m_anchorView->palette();
    background.setColor(QPalette::Window, QColor(0xD5, 0xD9, 0xE0));
    m_anchorView->setPalette(background);
    m_videoView1->hide();
    m_anchorView->hide();
}

// Works with no channel or no teacher: the name and avatar then stay as they were, while the tag
// and microphone are still redrawn.
void QVClassroomTeacherArea::fillCard()
{
    const auto channel = m_app.channelInfo();
    const auto anchor = channel ? channel->anchor : nullptr;
    if (anchor) {
        // Every redraw fills the card: the picture is asked for only when its address changes.
        if (anchor->avatarUrl != m_avatarURL && !anchor->avatarUrl.isEmpty())
            m_avatar->setImageWithURL(QUrl(anchor->avatarUrl),
                                      QVControl::imageNamed(u"头像_圆形"_s).toImage(), m_loader);
        // An empty address is remembered too, though no picture is requested for it. The sequence
        // A, empty, A therefore asks for A twice, while A, A asks once.
        m_avatarURL = anchor->avatarUrl;
        m_avatarName->setText(anchor->realName());
    }
    m_avatarTag->setType(1);
    // The channel test comes first because anchorID is read through it. Only a microphone state of
    // exactly 1 counts as speaking.
    const bool speaking = channel && m_app.getUserMICWithOpenID(channel->anchorID) == 1;
    m_avatarMicImage = speaking ? u"老师_Gif"_s : u"MIC_老师_关"_s;
    if (speaking) {
        // The label drops its still picture when it takes the movie. The movie is reused, so
        // switching back and forth loads nothing again.
        m_avatarMic->setMovie(m_avatarMicMovie);
        m_avatarMicMovie->start();
    } else {
        // Stopped so that it doesn't keep running unseen. Setting the pixmap then detaches the
        // movie from the label without deleting it.
        m_avatarMicMovie->stop();
        m_avatarMic->setPixmap(QVControl::imageNamed(m_avatarMicImage, {kMicSide, kMicSide}));
    }
}

void QVClassroomTeacherArea::resizeEvent(QResizeEvent *event)
{
    // No layout manages these two, so both are resized here, even the hidden one, and either can
    // be shown at the right size.
    m_videoView1->setGeometry(rect());
    m_anchorView->setGeometry(rect());
    QWidget::resizeEvent(event);
}

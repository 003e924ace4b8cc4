// The teacher area: the teacher's video tile, or in its place the teacher's card (avatar, name,
// role tag, microphone picture).
#pragma once

#include <QWidget>

class AVManager;
class QLabel;
class QMovie;
class QVApp;
class QVImageLoader;
class QVRoundImageView;
class QVTagTextField;
class QVVideoView;
class QVVideoViewDelegate;

// Main thread.
class QVClassroomTeacherArea final : public QWidget
{
    Q_OBJECT

public:
    QVClassroomTeacherArea(QVApp &app, AVManager &av, QVImageLoader &loader, QWidget *parent = nullptr);

    QVVideoView *videoView1() const { return m_videoView1; }
    // The plain view inside the tile that carries the teacher's canvas.
    QWidget *preview1() const { return m_preview1; }
    QWidget *anchorView() const { return m_anchorView; }
    QLabel *avatarName() const { return m_avatarName; }
    QLabel *avatarMic() const { return m_avatarMic; }
    QString avatarMicImage() const { return m_avatarMicImage; }

    // Fills the teacher's card from the channel's teacher.
    void fillCard();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QVApp &m_app;
    QVImageLoader &m_loader;
    QVVideoView *m_videoView1;
    QWidget *m_preview1;
    QWidget *m_anchorView;
    QVRoundImageView *m_avatar;
    QVTagTextField *m_avatarTag;
    QLabel *m_avatarName;
    QLabel *m_avatarMic;
    QMovie *m_avatarMicMovie;
    QString m_avatarMicImage;
    QString m_avatarURL;
};

// The speaking area: the speaking count, the user's speak button, the teacher's speaking-mode
// switch, the first speaker's tile and the list of speaking members.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QWidget>

class AVManager;
class QLabel;
class QVApp;
class QVImageLoader;
class QVPopUpButton;
class QVSpeakButton;
class QVSpeakUsersListDelegate;
class QVSpeakUsersListView;
class QVVideoView;

class QVClassroomSpeakingAreaDelegate
{
public:
    virtual ~QVClassroomSpeakingAreaDelegate() = default;
    // Main thread: the speak button was pressed; the teacher chose a mode item.
    virtual void speakAction() {}
    virtual void modeChosen(int index) {}
};

// Main thread.
class QVClassroomSpeakingArea final : public QWidget
{
    Q_OBJECT

public:
    QVClassroomSpeakingArea(QVApp &app, AVManager &av, QVImageLoader &loader, QWidget *parent = nullptr);

    void setDelegate(QVClassroomSpeakingAreaDelegate *delegate) { m_delegate = delegate; }

    QLabel *speakLable() const { return m_speakLable; }
    QVSpeakButton *speakButton() const { return m_speakButton; }
    // The picture the speak button shows (a still picture's name, or an animation's).
    QString speakButtonImage() const;
    void setSpeakButton(const QString &title, const QString &image, bool animated);
    QVPopUpButton *popUpButton() const { return m_popUpButton; }
    QVVideoView *videoView2() const { return m_videoView2; }
    QWidget *preview2() const { return m_preview2; }
    QVSpeakUsersListView *speakUsersListView() const { return m_speakUsersListView; }
    void setSpeakUsers(const QVMemberList &users);
    // The speaking members' slot commands go here; the user's controls set it.
    void setSpeakUsersDelegate(QVSpeakUsersListDelegate *delegate);

private:
    QVClassroomSpeakingAreaDelegate *m_delegate = nullptr;
    QLabel *m_speakLable;
    QVSpeakButton *m_speakButton;
    QVPopUpButton *m_popUpButton;
    QVVideoView *m_videoView2;
    QWidget *m_preview2;
    QVSpeakUsersListView *m_speakUsersListView;
};

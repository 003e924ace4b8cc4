// The speaking members in three slots with two paging buttons, or a hint while there are none.
// A slot shows the avatar, name and microphone state; the teacher may ban or allow the member's
// microphone and take the member off it. The panel keeps its own copy of the list: setModels()
// takes it under the list's lock, so the link thread may refill the shared list meanwhile.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;
class QVApp;
class QVImageLoader;
class QVRoundImageView;

// Main thread: a slot's controls, told with the command to send (9, 12 or 13) and its target.
class QVSpeakUsersListDelegate
{
public:
    virtual ~QVSpeakUsersListDelegate() = default;
    virtual void speakUserCommand(qint64 notifyType, const QString &target) = 0;
};

// Main thread.
class QVSpeakUserView final : public QWidget
{
    Q_OBJECT

public:
    QVSpeakUserView(QVApp &app, QVImageLoader &loader, QWidget *parent = nullptr);

    void setDelegate(QVSpeakUsersListDelegate *delegate) { m_delegate = delegate; }
    void setModel(const QVMember &model);
    QVMember model() const { return m_model; }

    // 12 or 13 about the member, only for the teacher; 9 about the member.
    void micAction();
    void downMICAction();

    QLabel *name() const { return m_name; }
    QLabel *micState() const { return m_micState; }
    QString micStateImage() const { return m_micStateImage; }
    QPushButton *micButton() const { return m_micButton; }
    QPushButton *downMIC() const { return m_downMIC; }

private:
    QVApp &m_app;
    QVImageLoader &m_loader;
    QVSpeakUsersListDelegate *m_delegate = nullptr;
    QVMember m_model;
    QVRoundImageView *m_avatar;
    QLabel *m_name;
    QLabel *m_micState;
    QString m_micStateImage;
    QPushButton *m_micButton;
    QPushButton *m_downMIC;
    QMovie *m_micOpenMovie;
};

// Main thread.
class QVSpeakUsersListView final : public QWidget
{
    Q_OBJECT

public:
    QVSpeakUsersListView(QVApp &app, QVImageLoader &loader, QWidget *parent = nullptr);

    void setDelegate(QVSpeakUsersListDelegate *delegate);
    // Copies the list under its lock and redraws; a list that shrank moves the window back one.
    void setModels(const QVMemberList &list);
    void setModels(const QList<QVMember> &models);
    void updateUI();
    void leftAction();
    void rightAction();

    static QString defaultText();
    qint64 index() const { return m_index; }
    qint64 count() const { return m_count; }
    QList<QVMember> models() const { return m_models; }
    QLabel *title() const { return m_title; }
    QPushButton *leftButton() const { return m_leftButton; }
    QPushButton *rightButton() const { return m_rightButton; }
    QVSpeakUserView *user(int slot) const { return m_users[slot]; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void less();
    void add();

    QList<QVMember> m_models;
    qint64 m_count = 0;
    qint64 m_index = 0;
    QLabel *m_title;
    QPushButton *m_leftButton;
    QPushButton *m_rightButton;
    QVSpeakUserView *m_users[3];
};

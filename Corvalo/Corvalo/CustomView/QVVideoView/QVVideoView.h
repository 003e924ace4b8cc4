// The tile that shows one classroom member over that member's video: name, avatar while no
// video shows, microphone and camera icons, and a tool bar to switch the member's microphone or
// camera, enlarge the video, take the member off the mic and hide another student's camera.
#pragma once

#include "Corvalo/QVAppManager/AVManager/QVMemberTile.h"
#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <memory>
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class AVManager;
class IMManager;
class QLabel;
class QMovie;
class QVApp;
class QVCustomChangeImageButton;
class QVImageLoader;
class QVIconButton;

class QVVideoViewDelegate
{
public:
    virtual ~QVVideoViewDelegate() = default;
    // Main thread.
    virtual void changeMICState(qint64 state, const QVMember &userModel) = 0;
    virtual void changeCameraState(qint64 state, const QVMember &userModel) = 0;
    virtual void changeMaxOrMinState(qint64 state, const QVMember &userModel) = 0;
    virtual void downMICWithUserModel(const QVMember &userModel) = 0;
};

// Main thread.
class QVVideoView : public QWidget, public QVMemberTile
{
    Q_OBJECT
public:
    // Over the process's QVApp, AVManager and image loader.
    explicit QVVideoView(QWidget *parent = nullptr);
    QVVideoView(QVApp &app, AVManager &av, QVImageLoader &loader, QWidget *parent = nullptr);
    ~QVVideoView() override;

    QVVideoViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVVideoViewDelegate *delegate) { m_delegate = delegate; }

    QString openID() const { return m_openID; }
    // Shows the live list's member with that id; an id not in the list keeps the drawing.
    void setOpenID(const QString &openID) override;
    QVMember userModel() const { return m_userModel; }
    // nullptr only stores.
    void setUserModel(const QVMember &userModel);
    // Refreshes from the live list and shows the tool bar for 2 seconds.
    void updateUI();
    // The user's own tile, or any tile for a teacher.
    bool isShowDownMIC();

    // The messaging link, fetched on first use.
    IMManager &imManager();

    // The camera-hiding button on: the member's camera is received.
    void initCloseOtherCameraBtnState();
    qint64 getCloseOtherCameraBtnState() const;

    // Hiding also stops the tool bar timer; showing runs updateUI.
    void setVisible(bool visible) override;

    // Button actions.
    void changeMICState(QVIconButton *sender);
    void changeCameraState(QVIconButton *sender);
    void changeMaxOrMinState(QVIconButton *sender);
    void downMIC(QVIconButton *sender);
    void closeOtherCamera(QVCustomChangeImageButton *sender);

    // The parts, for the classroom and tests.
    QWidget *toolView() const { return m_toolView; }
    QLabel *name() const { return m_name; }
    QVIconButton *MIC() const { return m_MIC; }
    QLabel *micGifImageView() const { return m_micGifImageView; }
    QVIconButton *camera() const { return m_camera; }
    QVIconButton *changeMax() const { return m_changeMax; }
    QVIconButton *downMIC() const { return m_downMIC; }
    QVCustomChangeImageButton *closeOtherCameraBtn() const { return m_closeOtherCameraBtn; }
    QColor toolsLayerColor() const { return m_toolsLayerColor; }
    QPixmap avatarImage() const { return m_avatar; }
    // The controls sit in one layer on top: render views go below it.
    QWidget *controlsLayer() const { return m_controls; }
    bool isToolBarTimerActive() const { return m_timer && m_timer->isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void build();
    void layoutParts();
    void setCloseOtherCameraToolTip();
    void showAvatar(const QPixmap &image);
    void stopTimer();
    void hideToolBar();

    QVApp &m_app;
    AVManager &m_av;
    QVImageLoader &m_loader;
    IMManager *m_imManager = nullptr;
    QVVideoViewDelegate *m_delegate = nullptr;
    QVMember m_userModel;
    QString m_openID;

    QWidget *m_controls = nullptr;
    QWidget *m_toolView = nullptr;
    QLabel *m_name = nullptr;
    QVIconButton *m_MIC = nullptr;
    QLabel *m_micGifImageView = nullptr;
    QMovie *m_micGif = nullptr;
    QVIconButton *m_camera = nullptr;
    QVIconButton *m_changeMax = nullptr;
    QVIconButton *m_downMIC = nullptr;
    QVCustomChangeImageButton *m_closeOtherCameraBtn = nullptr;
    QColor m_toolsLayerColor;
    QPixmap m_avatar;
    std::unique_ptr<QTimer> m_timer;
};

// The classroom's own actions beyond the audio buttons: the teacher's camera switch and the
// speaking-mode switch, the buttons of the video tiles, the teacher's hand-up list buttons, the
// result of hiding another member's camera, and the tool buttons that open the settings window,
// the device check and the courseware panel, upload a log for support and open the support page.
#pragma once

#include "Corvalo/Classroom/Controls/QVSpeakUsersListView.h"
#include "Corvalo/CustomView/QVVideoView/QVVideoView.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QImage>
#include <QUrl>

#include <functional>

class QVApp;
class QVClassroomSession;

// What the actions ask of the window and the process; the program installs the real ones.
struct QVClassroomControlSeams
{
    // The settings window as a modal window of the classroom: 0 settings, 1 device check,
    // 2 courseware panel; the classroom is its delegate (reconnectALi, showCourseware).
    std::function<void(qint64 type)> openSettings;
    // An open panel for one ".log" file in `folder`; `chosen` gets the path, or empty text when
    // the panel ended without one. It must not run a nested event loop.
    std::function<void(const QString &folder, std::function<void(const QString &path)> chosen)> chooseLogFile;
    // QVNetwork::uploadFile; a refused token calls neither block.
    std::function<void(const QByteArray &data, const QString &key,
                       std::function<void(const QJsonObject &)> success, QVFailureBlock failure)>
        uploadFile;
    // The public address of uploaded files (scheme and host).
    QString fileSiteAddress;
    // The support page: https, path "/widget/standalone.html", query "eid" and "groupid".
    QUrl supportURL;
    // The dialog without buttons that shows the QR code of the uploaded log.
    std::function<void(const QString &title, const QImage &qr)> presentQRDialog;
    std::function<bool()> isLocalRecoarding = [] { return false; };
    // Redraws the teacher's speaking-mode pop-up alone.
    std::function<void()> updatePopUpButton;
    // The member of the speaking tile (videoView2).
    std::function<QVMember()> speakerTileMember;
};

// Main thread.
class QVClassroomControlActions final : public QVVideoViewDelegate, public QVSpeakUsersListDelegate
{
public:
    QVClassroomControlActions(QVClassroomSession &session, QVClassroomControlSeams seams);

    // ---- Camera and mode ----
    // The teacher's camera switch; answers the switch's state afterwards (off outside a live lesson).
    bool openCamera(bool on);
    // The next speaking mode from the current one and the pop-up's index.
    static QString nextMode(const QString &current, int index);
    // `update`: redraw the speaking area (else only the mode pop-up); a new mode "3" clears it.
    void sendChangeModel(int index, bool update);
    void studentSetOthersCamaraStateForUidCallBack(const QString &uid, const QStringList &studentArr,
                                                   bool success);

    // ---- QVVideoViewDelegate: the tiles' buttons ----
    void changeMICState(qint64 state, const QVMember &userModel) override;
    void changeCameraState(qint64 state, const QVMember &userModel) override;
    void changeMaxOrMinState(qint64 state, const QVMember &userModel) override {}
    void downMICWithUserModel(const QVMember &userModel) override;

    // ---- The hand-up list ----
    void firstUpHandAction();
    void clearRaiseHandAction();
    // QVSpeakUsersListDelegate: a speaking slot's button (9, 12 or 13 about a member).
    void speakUserCommand(qint64 notifyType, const QString &target) override;

    // ---- Tool buttons ----
    void setting();
    void testAction();
    void openPPTPanel();
    // QVSettingViewControllerDelegate: courseware was chosen in the panel.
    void showCourseware();
    // `setButtonEnabled` switches the upload button off while the panel is open.
    void uploadLog(std::function<void(bool)> setButtonEnabled);
    void uploadToQiniu(const QString &path);
    void onlineService();

    // "LOG/<open id>/<base>_<4 characters>.<extension>"
    static QString logKey(const QString &openID, const QString &logPath);

private:
    bool own(const QVMember &member) const;
    QVMember ownSpeakingRecord() const;

    QVClassroomSession &m_session;
    QVApp &m_app;
    QVClassroomControlSeams m_seams;
};

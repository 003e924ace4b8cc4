// The classroom's stage: one thing at a time, the waiting look (an icon and two labels), page
// courseware, HTML courseware, one member's enlarged video, or the broadcast stream of a watched
// lesson. The teacher also gets a shrink button over an enlarged video and a flower panel.
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomStage.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Platform/StreamPlayer/StreamPlayer.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class PPTModel;
class PPTView;
class QLabel;
class QPushButton;
class QTimer;
class QVApp;
class QVWebView;

// What the stage uses; the program gives the real ones, tests their fakes.
struct QVShowViewServices
{
    QVApp *app = nullptr;
    std::function<PPTView *(QWidget *parent)> makePPTView;
    std::function<QVWebView *(QWidget *parent)> makeWebView;
    StreamPlayerFactory makePlayer;
    // The broadcast stream's pull address (QVNetwork getStreamUrlWithType 0).
    std::function<void(QVSuccessBlock, QVFailureBlock)> requestStreamUrl;
    // A classroom command about one member (IMManager sendClassroomCMD:target:).
    std::function<void(qint64 notifyType, const QString &target)> sendCommand;
    std::chrono::milliseconds stallTimeout{10000};
    std::chrono::milliseconds refetchInterval{10000};
    std::chrono::milliseconds settleDelay{500};
};

// Main thread.
class QVShowView : public QWidget, public QVClassroomStage, public StreamPlayerListener
{
    Q_OBJECT

public:
    explicit QVShowView(QVShowViewServices services, QWidget *parent = nullptr);
    ~QVShowView() override;

    // QVClassroomStage.
    QWidget *stageWidget() override { return this; }
    QWidget *backgroundView() override;
    QWidget *preview() override;
    void setState(qint64 state) override;
    void showCourseware() override;
    void showCoursewareWithType(qint64 type) override;
    void changeType(qint64 type) override;
    void abnormal() override;
    void play() override;
    void stopPlay() override;
    void finishClass() override;
    void withdrawCourseware() override;
    void setPptModel(const std::shared_ptr<PPTModel> &model) override;
    void setCoursewareModel(const std::shared_ptr<PPTModel> &model) override;
    std::shared_ptr<PPTModel> pptModel() const override { return m_pptModel; }
    std::shared_ptr<PPTModel> coursewareModel() const override { return m_coursewareModel; }
    void changeMediaScene(qint64 scene) override;
    void hideFlowerStatistics() override;
    void setShrinkButtonVisible(bool visible) override;

    qint64 state() const { return m_state; }
    qint64 type() const { return m_type; }
    double scale() const { return m_scale; }
    bool isBuffering() const { return m_isBuffering; }

    PPTView *pptView();
    QVWebView *webView();
    QWidget *videoView();
    bool hasVideoView() const { return m_videoView; }
    StreamPlayer *mediaPlayer() const { return m_mediaPlayer.get(); }
    bool isRefetching() const;

    // The layout's parts.
    QLabel *icon() const { return m_icon; }
    QLabel *lable() const { return m_lable; }
    QLabel *subLable() const { return m_subLable; }
    QPushButton *shrinkButton() const { return m_shrinkButton; }
    QWidget *flowerStatisticsBGView() const { return m_flowerStatisticsBGView; }
    QLabel *flowerCountLabel() const { return m_flowerCountLabel; }

    // The teacher's end-of-lesson flower panel.
    void setFlowerCount(const QString &count);
    QString flowerCount() const { return m_flowerCount; }
    void hiddenIconAndLabel();
    void showIconAndLabel();
    void shrinkAction();

    // Posted by the stall watchdog; the stage observes it between play and stopPlay.
    static QString replayNotification();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void mediaPlayerStateChanged(State state) override;
    void mediaPlayerTimeChanged() override;

    void redrawWaitingLook();
    void layOutParts();
    void layOutVideo();
    void timerSelector();
    void replay();
    void observeReplay(bool observe);
    QRect reducedFrame() const;
    bool isTeacher() const;

    QVShowViewServices m_services;
    qint64 m_state = 0;
    qint64 m_type = 0;
    std::shared_ptr<PPTModel> m_pptModel, m_coursewareModel;
    PPTView *m_pptView = nullptr;
    QVWebView *m_webView = nullptr;
    QWidget *m_backgroundView = nullptr;
    QWidget *m_preview = nullptr;
    QWidget *m_videoView = nullptr;
    std::unique_ptr<StreamPlayer> m_mediaPlayer;
    double m_scale = 0;
    bool m_isBuffering = false;
    QTimer *m_timer = nullptr;
    QTimer *m_reTimer = nullptr;
    quint64 m_replayObserver = 0; // one observation at most
    QLabel *m_icon = nullptr;
    QLabel *m_lable = nullptr;
    QLabel *m_subLable = nullptr;
    QPushButton *m_shrinkButton = nullptr;
    QWidget *m_flowerStatisticsBGView = nullptr;
    QLabel *m_flowerCountLabel = nullptr;
    QString m_flowerCount;
};

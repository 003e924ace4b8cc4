// The device check's camera page: lists the cameras, previews the chosen one through the active
// kit and asks whether the picture is visible; the answer (2 seen, 3 not seen, 1 skipped) goes to
// QVApp.isTestCamera and to the window.
#pragma once

#include "cloudrtc/CloudRtcRenderView.h"
#include "Corvalo/CustomView/Common/QVWeakDelegate.h"
#include "Corvalo/Setting/QVSettingPage.h"

#include <QPointer>

#include <functional>

class AVManager;

class QComboBox;
class QVApp;
class QVTextButton;

class TestCameraViewDelegate
{
public:
    virtual ~TestCameraViewDelegate() = default;
    virtual void testCameraCompleteWithTestType(qint64 type) = 0;
};

// Main thread.
class TestCameraView : public QVSettingPage
{
    Q_OBJECT

public:
    struct Services
    {
        QVApp *app = nullptr;
        AVManager *av = nullptr;
        // Whether the application may use the camera.
        std::function<bool()> cameraAuthorized;
        // Shows where the camera may be allowed; the system has no such settings here.
        std::function<void()> openPrivacySettings;
        std::function<void(const QString &event)> layingEggs;
    };

    explicit TestCameraView(Services services, QWidget *parent = nullptr);
    // Stops the preview before the page goes.
    ~TestCameraView() override;

    void setSettingDelegate(QObject *controller) override;
    void setDelegate(TestCameraViewDelegate *delegate) { m_delegate.reset(delegate); }

    void detectCameraAction();
    void skipDetectionAction();
    void popUpAction();

    QComboBox *popUpButton() const { return m_popUpButton; }
    QWidget *preview() const { return m_preview; }
    QVTextButton *detectButton() const { return m_detectButton; }
    QVTextButton *skipDetectionButton() const { return m_skipDetectionButton; }
    CloudRtcRenderView *renderView() const { return m_renderView; }

private:
    void setup();
    void fillCameraList();
    void stopPreview();
    void finish(qint64 result);
    bool isPreviewing() const;

    Services m_services;
    QVWeakDelegate<TestCameraViewDelegate> m_delegate;
    QComboBox *m_popUpButton = nullptr;
    QWidget *m_preview = nullptr;
    QVTextButton *m_detectButton = nullptr;
    QVTextButton *m_skipDetectionButton = nullptr;
    QPointer<CloudRtcRenderView> m_renderView;
    QStringList m_deviceIds; // by pop-up position
};

/*
 * Runs a two-stage camera check whose stage is kept in the detect button's title. Construction
 * ends in setup(), which either shows a permission alert or queues the filling of the camera list.
 * The first click on the detect button starts a preview and turns both buttons into answers; the
 * second click on either one stores a result and passes it to the delegate through finish().
 * Choosing another camera returns the page to the first stage. Camera work goes to one of two
 * engines, picked by AVManager::isYY() at the time of the call.
 */
#include "Corvalo/Setting/TestCamera/TestCameraView.h"

#include "cloudrtc/CloudRtcRenderView.h"
#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These titles are also state: isPreviewing() compares the detect button's text with kSeen, so
// both stages must keep distinct titles.
const QString kDetect = u"检测摄像头"_s;
const QString kSkip = u"跳过检测"_s;
const QString kSeen = u"可以看到"_s;
const QString kNotSeen = u"看不到"_s;

} // namespace

TestCameraView::TestCameraView(Services services, QWidget *parent)
    : QVSettingPage(parent), m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(u"摄像头"_s, this));
    m_popUpButton = new QComboBox(this);
    connect(m_popUpButton, &QComboBox::activated, this, &TestCameraView::popUpAction);
    row->addWidget(m_popUpButton, 1);
    column->addLayout(row);
    m_preview = new QLabel(this);
    m_preview->setMinimumSize(400, 225);
    // The member is declared as a plain QWidget, but the object made just above is a QLabel, which
    // is what makes these casts valid. Changing the type of the preview means changing them too.
    static_cast<QLabel *>(m_preview)->setPixmap(QVControl::imageNamed(u"摄像头默认图"_s));
    static_cast<QLabel *>(m_preview)->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(u"background: #F6F8FC"_s);
    column->addWidget(m_preview, 1);
    auto *buttons = new QHBoxLayout;
    m_detectButton = new QVTextButton(kDetect, this);
    m_skipDetectionButton = new QVTextButton(kSkip, this);
    // As the interface file gives them: bordered and enabled; made bare they would send nothing.
    m_detectButton->awakeFromUi();
    m_skipDetectionButton->awakeFromUi();
    connect(m_detectButton, &QPushButton::clicked, this, &TestCameraView::detectCameraAction);
    connect(m_skipDetectionButton, &QPushButton::clicked, this, &TestCameraView::skipDetectionAction);
    buttons->addStretch(1);
    buttons->addWidget(m_detectButton);
    buttons->addWidget(m_skipDetectionButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Comes last because the set-up works on the finished page: the alert takes it as parent and
    // the queued step fills the pop-up.
    setup();
}

TestCameraView::~TestCameraView()
{
    // Runs while the preview widgets still exist. Qt deletes the children later, in the base
    // destructor, so the engine is told to stop before its drawing target goes.
    stopPreview();
}

void TestCameraView::setSettingDelegate(QObject *controller)
{
    // A cross-cast from QObject to the delegate interface. A controller that doesn't implement it
    // gives null, which clears the delegate.
    setDelegate(dynamic_cast<TestCameraViewDelegate *>(controller));
}

void TestCameraView::setup()
{
    // An unset callback counts as permission granted. After a refusal the list is not filled, so
    // the pop-up stays empty.
    if (m_services.cameraAuthorized && !m_services.cameraAuthorized()) {
        QVLogError("获取摄像头权限失败！");
        auto *alert = new QMessageBox(QMessageBox::Critical, QString(), u"安全性与隐私-摄像头"_s,
                                      QMessageBox::NoButton, this);
        // open() returns at once, so the alert can't live on the stack; it deletes itself when
        // closed.
        alert->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton *settings = alert->addButton(u"前往设置"_s, QMessageBox::AcceptRole);
        alert->addButton(u"取消"_s, QMessageBox::RejectRole);
        connect(settings, &QPushButton::clicked, this, [this] {
            if (m_services.openPrivacySettings)
                m_services.openPrivacySettings();
        });
        alert->open();
        return;
    }
    // Queued, so the constructor returns before an engine is used. With the page as context
    // object, Qt drops the call if the page is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { fillCameraList(); }, Qt::QueuedConnection);
}

void TestCameraView::fillCameraList()
{
    // Both lists are cleared and filled in step, since m_deviceIds is read by pop-up position.
    m_popUpButton->clear();
    m_deviceIds.clear();
    QVApp &app = *m_services.app;
    AVManager &av = *m_services.av;
    if (av.isYY()) {
        ThunderEngine *engine = av.thunderEngine();
        const QList<ThunderDeviceInfo> devices = engine->enumVideoDevices();
        // The saved camera is applied before the current one is read, so the row selected below
        // reflects it.
        if (!app.cameraDeviceID().isEmpty())
            engine->setVideoDeviceCapture(app.cameraDeviceID());
        const QString current = engine->getVideoDeviceCapture().deviceId;
        for (const ThunderDeviceInfo &device : devices) {
            m_popUpButton->addItem(device.deviceName);
            m_deviceIds.append(device.deviceId);
            // The index is that of the item just added. Without a match the box stays on its first
            // item. Setting the index in code doesn't emit activated, so popUpAction() isn't run
            // from here.
            if (device.deviceId == current)
                m_popUpButton->setCurrentIndex(m_popUpButton->count() - 1);
        }
        return;
    }
    CloudRtcEngine *engine = av.engine();
    const QList<CloudRtcDeviceInfo> captures = engine->getCameraList();
    if (!app.cameraDeviceID().isEmpty())
        engine->setCurrentCamera(app.cameraDeviceID());
    for (const CloudRtcDeviceInfo &camera : captures) {
        m_popUpButton->addItem(camera.deviceName);
        m_deviceIds.append(camera.deviceId);
    }
    if (!captures.isEmpty())
        m_popUpButton->setCurrentIndex(0);
}

bool TestCameraView::isPreviewing() const
{
    return m_detectButton->text() == kSeen;
}

void TestCameraView::detectCameraAction()
{
    if (isPreviewing()) {
        QVLogInfo("🎬可以看到");
        m_services.layingEggs(u"试麦-摄像头-检测通过"_s);
        m_services.app->setCameraDeviceID({});
        m_services.app->setIsTestCamera(2);
        finish(2);
        return;
    }
    m_detectButton->setTitle(kSeen);
    m_skipDetectionButton->setTitle(kNotSeen);
    // currentIndex() is -1 for an empty box, hence the lower bound; the upper one keeps the lookup
    // inside m_deviceIds.
    const int position = m_popUpButton->currentIndex();
    if (position < 0 || position >= m_deviceIds.size())
        return;
    const QString deviceId = m_deviceIds[position];
    AVManager &av = *m_services.av;
    if (av.isYY()) {
        // This engine draws straight into m_preview, whereas the other one gets a child widget of
        // its own.
        av.thunderEngine()->startDeviceTest(deviceId, m_preview);
        return;
    }
    CloudRtcEngine *engine = av.engine();
    engine->setCurrentCamera(deviceId);
    // Each preview gets a fresh view. The QPointer turns null when its widget is deleted, so
    // deleting through it is harmless when no view is left.
    delete m_renderView.data();
    m_renderView = new CloudRtcRenderView(m_preview);
    m_renderView->setGeometry(m_preview->rect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_renderView->show();
    CloudRtcCanvas canvas;
    canvas.view = m_renderView;
    canvas.renderMode = 0;
    // The canvas is handed over before startPreview(), so the picture has a target from the start.
    engine->setLocalViewConfig(canvas);
    engine->startPreview();
}

// The same button means two things: in the first stage it skips the check (1), during a preview it
// says that no picture is seen (3). The stored value is then read back for finish().
void TestCameraView::skipDetectionAction()
{
    if (!isPreviewing()) {
        m_services.app->setIsTestCamera(1);
        QVLogInfo("🎬未检测");
        m_services.layingEggs(u"试麦-摄像头-未检测"_s);
    } else {
        QVLogInfo("🎬检测不通过");
        m_services.layingEggs(u"试麦-摄像头-检测不通过"_s);
        m_services.app->setIsTestCamera(3);
    }
    finish(m_services.app->isTestCamera());
}

void TestCameraView::finish(qint64 result)
{
    // The result is captured by value, so the callback reads nothing from the page. The delegate
    // may be null and is tested inside.
    tellLater<TestCameraViewDelegate>(m_delegate.get(), [result](TestCameraViewDelegate *delegate) {
        if (delegate)
            delegate->testCameraCompleteWithTestType(result);
    });
}

// Runs on the user's choice only. The titles go back to the first stage, so the new camera has to
// be previewed before it can be judged.
void TestCameraView::popUpAction()
{
    delete m_renderView.data();
    m_detectButton->setTitle(kDetect);
    m_skipDetectionButton->setTitle(kSkip);
    stopPreview();
}

void TestCameraView::stopPreview()
{
    // The pointer is null by default in Services. The has... checks below keep a page that closes
    // early from using an engine that isn't there.
    AVManager *av = m_services.av;
    if (!av)
        return;
    if (av->isYY()) {
        if (av->hasThunderEngine())
            av->thunderEngine()->stopDeviceTest();
    } else if (av->hasEngine()) {
        av->engine()->stopPreview();
    }
}

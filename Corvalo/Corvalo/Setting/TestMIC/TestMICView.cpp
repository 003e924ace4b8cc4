/*
 * Shows the microphone check and passes events between its widgets and a MicCheckSession. Clicks,
 * pop-up choices and slider moves go to the session, which answers through the MicCheckDisplay
 * overrides here. Recording levels arrive from the relay, pass through the session for scaling and
 * come back to the level meter. The final result goes to the delegate.
 */
#include "Corvalo/Setting/TestMIC/TestMICView.h"

#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckRows.h"

#include <QApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// %1 is the background and %2 the text colour. The two answer buttons use the same pair swapped.
const QString kButtonSheet = u"QPushButton { background: %1; color: %2; border: 1px solid #1e93fa; "
                             "border-radius: 4px; }"_s;

} // namespace

TestMICView::TestMICView(const QVDeviceCheckServices &services, QWidget *parent) : QVSettingPage(parent)
{
    // The order counts: the session shows its results in these widgets, the relay's handler uses
    // the session, and awakeFromNib() needs both the views and the session. The click handlers
    // connected here read m_session only when they run, so it may still be null now.
    buildViews();
    // The explicit cast is needed because the display base is private: the conversion is allowed
    // inside this class, but not inside make_unique.
    m_session = std::make_unique<MicCheckSession>(
        services, static_cast<MicCheckDisplay &>(*this), [this](qint64 result) {
            tellLater<TestMICViewDelegate>(delegate(), [result](TestMICViewDelegate *listener) {
                if (listener)
                    listener->testMICCompleteWithTestType(result);
            });
        });
    m_relay = std::make_unique<QVDeviceCheckRelay>(
        *services.av, this, nullptr, [this](int level) { m_session->onAudioDeviceRecordLevel(level); });
    awakeFromNib();
}

// The relay goes first, then the session, which stops the test.
TestMICView::~TestMICView()
{
    // The alert may belong to another window, which would keep it alive after the page. The
    // pointer is already null if the alert was closed.
    if (m_alert)
        m_alert->deleteLater();
}

void TestMICView::setSettingDelegate(QObject *controller)
{
    setDelegate(dynamic_cast<TestMICViewDelegate *>(controller));
}

void TestMICView::buildViews()
{
    setObjectName(u"TestMICView"_s);
    const QVDeviceCheckRows rows = QVDeviceCheckRowsBuilder::build(this, u"麦克风"_s);
    m_popUpButton = rows.popUpButton;
    m_vaView = rows.vaView;
    connect(m_popUpButton, &QComboBox::activated, this, [this](int row) { m_session->popUpAction(row); });

    auto *levelLabel = new QLabel(u"输入"_s, this);
    levelLabel->setGeometry(40, 152, 70, 30);
    m_vmView = new VMView(this);
    m_vmView->setGeometry(120, 156, 360, 22);

    auto *question = new QLabel(u"对着麦克风说话，上方的音量条是否跳动？"_s, this);
    question->setGeometry(40, 224, 520, 24);
    m_can = new QPushButton(u"能听见"_s, this);
    m_can->setGeometry(120, 270, 130, 36);
    m_can->setStyleSheet(kButtonSheet.arg(u"#1e93fa"_s, u"#ffffff"_s));
    connect(m_can, &QPushButton::clicked, this, [this] { m_session->can(); });
    m_cant = new QPushButton(u"听不见"_s, this);
    m_cant->setGeometry(270, 270, 130, 36);
    m_cant->setStyleSheet(kButtonSheet.arg(u"#ffffff"_s, u"#1e93fa"_s));
    connect(m_cant, &QPushButton::clicked, this, [this] { m_session->can_t(); });
}

void TestMICView::awakeFromNib()
{
    m_vmView->awakeFromNib();
    m_vaView->awakeFromNib();
    // Slider moves come back through changeVolume(). The delegate is set before the session starts
    // to show volumes.
    m_vaView->setDelegate(this);
    m_session->setup();
}

void TestMICView::showDevices(const QStringList &titles, int selectedRow)
{
    QVDeviceCheckRowsBuilder::showDevices(m_popUpButton, titles, selectedRow);
}

void TestMICView::showVolume(quint64 volume)
{
    m_vaView->setVolume(volume);
}

void TestMICView::showLevel(qint64 level)
{
    m_vmView->setVolume(level);
}

void TestMICView::showPermissionAlert()
{
    // A sheet on the main window: window-modal, answered through its signal, no loop of its own.
    QWidget *mainWindow = QApplication::activeWindow() ? QApplication::activeWindow() : window();
    // Without an active window the page's own window() is used, which is the page itself when it
    // has no parent. In that case the alert gets no parent.
    m_alert = new QMessageBox(QMessageBox::Critical, QString(), u"安全性与隐私-麦克风"_s,
                              QMessageBox::NoButton, mainWindow == this ? nullptr : mainWindow);
    QPushButton *settings = m_alert->addButton(u"前往设置"_s, QMessageBox::AcceptRole);
    m_alert->addButton(u"取消"_s, QMessageBox::RejectRole);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    // Only the settings button has an effect; cancelling just closes the alert. With the page as
    // context, the connection ends when the page is destroyed.
    connect(m_alert, &QMessageBox::buttonClicked, this, [this, settings](QAbstractButton *clicked) {
        if (clicked == settings)
            m_session->openPrivacySettings();
    });
    m_alert->open();
}

void TestMICView::changeVolume(quint64 volume)
{
    m_session->changeVolume(volume);
}

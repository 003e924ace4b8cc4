/*
 * Connects the speaker check widgets to a SpeakerCheckSession. Play clicks, device choices, slider
 * moves and sound answers go to the session, which answers through the private display overrides;
 * these only change widgets. The relay's playout callback goes to the session too, and the final
 * result travels on to the page's delegate. The constructor builds the widgets first, then the
 * session, then the relay, and last queues the first device load.
 */
#include "Corvalo/Setting/TestSpeaker/TestSpeakerView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckRows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kIdleTitle = u"     播放"_s;
const QString kPlayingTitle = u"      播放中"_s;
constexpr int kFirstTag = 100;

// Cuts off the two characters of the 0x prefix, so 0x333333 gives "color: #333333;".
QString colorSheet(const char16_t *hex)
{
    return u"color: #%1;"_s.arg(QString::fromUtf16(hex).mid(2));
}

} // namespace

TestSpeakerView::TestSpeakerView(const QVDeviceCheckServices &services, QWidget *parent)
    : QVSettingPage(parent)
{
    // The session receives this page as its display, so the widgets it changes must exist first.
    // The handlers connected here read m_session only when they fire, which is why they can be set
    // up before it is made.
    buildViews();
    m_session = std::make_unique<SpeakerCheckSession>(
        services, static_cast<SpeakerCheckDisplay &>(*this), [this](qint64 result) {
            // The settings window answers this call by deleting the page and the session with it,
            // so it must not run while session code is still on the stack.
            tellLater<TestSpeakerViewDelegate>(delegate(), [result](TestSpeakerViewDelegate *listener) {
                if (listener)
                    listener->testSpeakerCompleteWithTestType(result);
            });
        });
    // Made after the session because its callback uses m_session.
    m_relay = std::make_unique<QVDeviceCheckRelay>(
        *services.av, this, [this] { m_session->onAudioDevicePlayoutEnd(); }, nullptr);
    awakeFromNib();
}

// The relay goes first, then the session, which stops the sound.
TestSpeakerView::~TestSpeakerView() = default;

// The cast goes from QObject across to an unrelated interface, so it is checked at run time; a
// controller that doesn't implement the interface gives null.
void TestSpeakerView::setSettingDelegate(QObject *controller)
{
    setDelegate(dynamic_cast<TestSpeakerViewDelegate *>(controller));
}

void TestSpeakerView::buildViews()
{
    setObjectName(u"TestSpeakerView"_s);
    const QVDeviceCheckRows rows = QVDeviceCheckRowsBuilder::build(this, u"扬声器"_s);
    m_popUpButton = rows.popUpButton;
    m_vaView = rows.vaView;
    // The activated signal comes only from the user's own choice, so filling the list in
    // showDevices doesn't return here as a device change.
    connect(m_popUpButton, &QComboBox::activated, this, [this](int row) { m_session->popUpAction(row); });

    m_play = new QPushButton(this);
    m_play->setGeometry(120, 152, 130, 36);
    m_play->setIconSize(QSize(16, 16));
    // The title stays white in both states.
    m_play->setStyleSheet(
        u"QPushButton { background: #1e93fa; color: #ffffff; border: none; border-radius: 4px; }"_s);
    connect(m_play, &QPushButton::clicked, this, [this] { m_session->playAction(); });

    m_audioStackView = new QWidget(this);
    m_audioStackView->setGeometry(40, 214, 520, 190);
    auto *question = new QLabel(u"请选择您听到的声音"_s, m_audioStackView);
    question->setGeometry(0, 0, 520, 24);
    const QStringList &labels = SpeakerCheckSession::soundLabels();
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QVAudioButton(m_audioStackView);
        button->setGeometry(20 + i * 125, 40, 80, 80);
        // The tag ties button, caption and answer together: the third button has i = 2, sits at x
        // 270 and answers with 102.
        button->setProperty("tag", kFirstTag + i);
        auto *caption = new QLabel(labels[i], m_audioStackView);
        caption->setGeometry(20 + i * 125, 126, 80, 24);
        caption->setAlignment(Qt::AlignCenter);
        connect(button, &QVAudioButton::clicked, this, [this, i] { m_session->selectAction(kFirstTag + i); });
        m_soundButtons.append(button);
        m_soundCaptions.append(caption);
    }
}

void TestSpeakerView::awakeFromNib()
{
    showPlaying(false);
    m_audioStackView->hide();
    const QStringList &labels = SpeakerCheckSession::soundLabels();
    for (int i = 0; i < m_soundButtons.size(); ++i) {
        QVAudioButton *button = m_soundButtons[i];
        button->setDelegate(this);
        button->setOnImageName(labels[i] + u"_选中"_s);
        button->setOffImageName(labels[i]);
        button->setIsAvailable(true);
        button->setButtonEnabled(true);
        button->setState(0);
        m_soundCaptions[i]->setStyleSheet(colorSheet(u"0x333333"));
    }
    m_vaView->awakeFromNib();
    m_vaView->setDelegate(this);
    // Queued, so the devices load only after the constructor has returned and the owner could set
    // the delegate and place the page. With this page as context, the call is dropped if the page
    // is deleted first.
    QMetaObject::invokeMethod(
        this, [this] { m_session->loadDevices(); }, Qt::QueuedConnection);
}

// Tags start at 100, so 103 gives index 3; a tag outside the list gives null.
QVAudioButton *TestSpeakerView::soundButton(int tag) const
{
    const int at = tag - kFirstTag;
    return at >= 0 && at < m_soundButtons.size() ? m_soundButtons[at] : nullptr;
}

QLabel *TestSpeakerView::soundCaption(int tag) const
{
    const int at = tag - kFirstTag;
    return at >= 0 && at < m_soundCaptions.size() ? m_soundCaptions[at] : nullptr;
}

void TestSpeakerView::showDevices(const QStringList &titles, int selectedRow)
{
    QVDeviceCheckRowsBuilder::showDevices(m_popUpButton, titles, selectedRow);
}

void TestSpeakerView::showVolume(quint64 volume)
{
    m_vaView->setVolume(volume);
}

void TestSpeakerView::showPlaying(bool playing)
{
    m_play->setIcon(QIcon(QVControl::imageNamed(playing ? u"播放_播放中"_s : u"播放_未播放"_s)));
    m_play->setText(playing ? kPlayingTitle : kIdleTitle);
    // The button stays enabled while the sound plays, so a click during playback reaches
    // playAction too.
    m_play->setEnabled(true);
}

void TestSpeakerView::showSoundButtons(bool shown)
{
    m_audioStackView->setVisible(shown);
}

void TestSpeakerView::resetSoundButtons()
{
    for (QVAudioButton *button : m_soundButtons)
        button->setState(0);
}

// Hovering lights the button and its caption together. A missing tag property would read as 0, for
// which soundCaption returns null.
void TestSpeakerView::audioEntered(QVAudioButton *button)
{
    button->setState(1);
    if (QLabel *caption = soundCaption(button->property("tag").toInt()))
        caption->setStyleSheet(colorSheet(u"0x1e93fa"));
}

void TestSpeakerView::audioExited(QVAudioButton *button)
{
    button->setState(0);
    if (QLabel *caption = soundCaption(button->property("tag").toInt()))
        caption->setStyleSheet(colorSheet(u"0x333333"));
}

void TestSpeakerView::changeVolume(quint64 volume)
{
    m_session->changeVolume(volume);
}

/*
 * Connects one classroom window to its controls. It creates the actions, gives the panel to the
 * window, and points the tiles, speaking area, relay, mode pop-up, side list and device-check
 * button at the actions. Presses on the panel's tool buttons come back here through the tools
 * delegate and are passed on to the same actions object. The receivers hold plain pointers to that
 * object, so the destructor withdraws the tile, speaking-area, side-list and relay links before it
 * is freed.
 */
#include "QVClassroomControlsKit.h"

#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/CustomView/QVPopUpButton/QVPopUpButton.h"

#include <QPointer>
#include <QPushButton>

QVClassroomControlsKit::QVClassroomControlsKit(QVClassroomViewController &controller,
                                               QVClassroomControlSeams seams, QVGiftTimings giftTimings)
    : m_controller(controller), m_panel(new QVClassroomControlsPanel(controller.session(), giftTimings))
{
    QPointer<QVClassroomViewController> window(&controller);
    // The gaps must be filled before the seams are moved into the actions below. A seam already
    // set by the caller is kept.
    if (!seams.updatePopUpButton)
        seams.updatePopUpButton = [window] {
            if (window)
                window->updatePopUpButton();
        };
    if (!seams.speakerTileMember)
        seams.speakerTileMember = [window]() -> QVMember {
            return window ? window->speakingArea()->videoView2()->userModel() : nullptr;
        };
    m_actions = std::make_unique<QVClassroomControlActions>(controller.session(), std::move(seams));

    m_panel->setPopUpHost(&controller);
    m_panel->setToolsDelegate(this);
    controller.setControls(m_panel);
    controller.setTileActions(m_actions.get());
    controller.speakingArea()->setSpeakUsersDelegate(m_actions.get());
    QVClassroomControlActions *actions = m_actions.get();
    controller.relay().setHiddenCamerasReceiver(
        [actions](const QString &uid, const QStringList &list, bool success) {
            actions->studentSetOthersCamaraStateForUidCallBack(uid, list, success);
        });
    // The signal reports choices by the user only, even of the entry already shown, so setting the
    // index in code sends no mode change. The panel as context ends the connection when it is
    // destroyed.
    QObject::connect(controller.speakingArea()->popUpButton(), qOverload<int>(&QComboBox::activated), m_panel,
                     [actions](int index) { actions->sendChangeModel(index, true); });
    // A window can be without a side list; the destructor makes the same test.
    if (QVClassroomSideList *sideList = controller.sideList())
        sideList->setClearRaiseHandAction([actions] { actions->clearRaiseHandAction(); });
    QObject::connect(controller.testButton(), &QAbstractButton::clicked, m_panel,
                     [actions] { actions->testAction(); });
}

QVClassroomControlsKit::~QVClassroomControlsKit()
{
    m_controller.setTileActions(nullptr);
    m_controller.speakingArea()->setSpeakUsersDelegate(nullptr);
    if (QVClassroomSideList *sideList = m_controller.sideList())
        sideList->setClearRaiseHandAction(nullptr);
    m_controller.relay().setHiddenCamerasReceiver(nullptr);
}

void QVClassroomControlsKit::settingPressed()
{
    m_actions->setting();
}

void QVClassroomControlsKit::coursewarePressed()
{
    m_actions->openPPTPanel();
}

void QVClassroomControlsKit::uploadLogPressed()
{
    // The file dialog answers later, and the button may be gone by then.
    QPointer<QPushButton> button(m_panel->uploadLogButton());
    m_actions->uploadLog([button](bool enabled) {
        if (button)
            button->setEnabled(enabled);
    });
}

void QVClassroomControlsKit::onlineServicePressed()
{
    m_actions->onlineService();
}

bool QVClassroomControlsKit::cameraSwitched(bool on)
{
    // The answer travels back to the panel, which sets its switch by it.
    return m_actions->openCamera(on);
}

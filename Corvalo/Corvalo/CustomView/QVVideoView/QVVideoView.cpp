/*
 * Draws one classroom member's tile and turns presses on its buttons into calls to a delegate or
 * to AVManager. The member comes from the live list by id, and setUserModel derives the icons,
 * name, avatar and button visibility from that record. Showing the tile refreshes it and starts a
 * single-shot timer that hides the tool bar again; the pointer entering or leaving takes over from
 * that timer. The stored id and the stored member are separate: a refresh looks the id up again
 * and replaces a member that was set directly.
 */
#include "Corvalo/CustomView/QVVideoView/QVVideoView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/CustomView/QVImageButton/QVImageButton.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kToolBarHeight = 32;
constexpr int kAvatarSide = 100;
constexpr int kButtonSide = 24;
constexpr int kMargin = 6;

// The tool bar paints its own background colour.
class ToolBar : public QWidget
{
public:
    // Keeps a pointer to the tile's colour, not a copy, so a new colour appears at the next
    // repaint. Until a member is first set the colour is invalid and nothing is filled.
    explicit ToolBar(QColor *color, QWidget *parent) : QWidget(parent), m_color(color) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_color->isValid())
            QPainter(this).fillRect(QRect(0, 0, width(), kToolBarHeight), *m_color);
    }

private:
    const QColor *m_color;
};

QVIconButton *iconButton(QWidget *parent, const QString &toolTip = {})
{
    auto *button = new QVIconButton(parent);
    button->resize(kButtonSide, kButtonSide);
    button->setFlat(true);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

void setNameColor(QLabel *name, const QColor &color)
{
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, color);
    name->setPalette(palette);
}

void showIcon(QVIconButton *button, const QString &imageName)
{
    button->setDefaultIcon(QVControl::imageNamed(imageName));
}

} // namespace

QVVideoView::QVVideoView(QWidget *parent)
    : QVVideoView(QVApp::sharedApp(), AVManager::sharedAV(), QVImageLoader::sharedLoader(), parent)
{}

// The three services are held by reference and must outlive the tile.
QVVideoView::QVVideoView(QVApp &app, AVManager &av, QVImageLoader &loader, QWidget *parent)
    : QWidget(parent), m_app(app), m_av(av), m_loader(loader)
{
    build();
}

QVVideoView::~QVVideoView() = default;

// Runs once, from the constructor. The parts are created before the avatar, tool tip and layout
// calls at the end, which use them. Widgets are owned through their Qt parents, so the member
// pointers are never deleted by hand.
void QVVideoView::build()
{
    // Controls live in one layer on top, so that render views slide in beneath them.
    m_controls = new QWidget(this);
    m_toolView = new ToolBar(&m_toolsLayerColor, m_controls);

    m_name = new QLabel(m_controls);
    setNameColor(m_name, QColor(0xCC, 0xCC, 0xCC));
    m_MIC = iconButton(m_controls);
    m_micGifImageView = new QLabel(m_controls);
    m_micGifImageView->resize(kButtonSide, kButtonSide);
    m_micGifImageView->hide();
    m_micGif = QVControl::movieNamed(QStringLiteral("MIC_Gif"), this);
    m_camera = iconButton(m_controls);

    m_changeMax = iconButton(m_toolView, QStringLiteral("放大"));
    showIcon(m_changeMax, QStringLiteral("放大"));
    m_downMIC = iconButton(m_toolView, QStringLiteral("下麦"));
    showIcon(m_downMIC, QStringLiteral("下麦"));

    m_closeOtherCameraBtn = new QVCustomChangeImageButton(m_toolView);
    m_closeOtherCameraBtn->resize(kButtonSide, kButtonSide);
    m_closeOtherCameraBtn->codeAddArea();
    m_closeOtherCameraBtn->hide();
    m_closeOtherCameraBtn->setOnImage(QVControl::imageNamed(QStringLiteral("关闭他人")));
    m_closeOtherCameraBtn->setOnHoverImage(QVControl::imageNamed(QStringLiteral("关闭他人")));
    m_closeOtherCameraBtn->setOffImage(QVControl::imageNamed(QStringLiteral("开启他人")));
    m_closeOtherCameraBtn->setOffHoverImage(QVControl::imageNamed(QStringLiteral("开启他人")));
    m_changeMax->hide();
    m_downMIC->hide();

    showAvatar(QVControl::imageNamed(QStringLiteral("头像_默认")));
    setCloseOtherCameraToolTip();

    // The lambdas also choose the overload: downMIC, for one, names both an accessor and an
    // action.
    connect(m_MIC, &QAbstractButton::clicked, this, [this] { changeMICState(m_MIC); });
    connect(m_camera, &QAbstractButton::clicked, this, [this] { changeCameraState(m_camera); });
    connect(m_changeMax, &QAbstractButton::clicked, this, [this] { changeMaxOrMinState(m_changeMax); });
    connect(m_downMIC, &QAbstractButton::clicked, this, [this] { downMIC(m_downMIC); });
    connect(m_closeOtherCameraBtn, &QAbstractButton::clicked, this,
            [this] { closeOtherCamera(m_closeOtherCameraBtn); });
    layoutParts();
}

// Places the tool bar buttons from the right edge inwards. At a width of 200 they land at x 170,
// 140 and 110, with y 4. A hidden button keeps its place, so the others do not shift when it comes
// or goes.
void QVVideoView::layoutParts()
{
    m_controls->setGeometry(rect());
    m_toolView->setGeometry(0, 0, width(), kToolBarHeight);
    const int buttonTop = (kToolBarHeight - kButtonSide) / 2;
    int right = width() - kMargin;
    for (QWidget *button : {static_cast<QWidget *>(m_downMIC), static_cast<QWidget *>(m_changeMax),
                            static_cast<QWidget *>(m_closeOtherCameraBtn)}) {
        right -= kButtonSide;
        button->move(right, buttonTop);
        right -= kMargin;
    }
    const int bottom = height() - kMargin - kButtonSide;
    m_camera->move(width() - kMargin - kButtonSide, bottom);
    m_MIC->move(width() - 2 * (kMargin + kButtonSide), bottom);
    m_micGifImageView->move(m_MIC->pos());
    // The name takes what is left of the microphone icon. At width 200 the icon is at 140, so the
    // name runs from 6 for 128 pixels. Below a width of 72 the result would be negative and is
    // held at 0.
    m_name->setGeometry(kMargin, bottom, std::max(0, m_MIC->x() - 2 * kMargin), kButtonSide);
}

void QVVideoView::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void QVVideoView::paintEvent(QPaintEvent *)
{
    // The avatar, 100 by 100 in the middle with rounded corners, behind every child.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dividing by 2.0 keeps half pixels, so the box stays centred at odd sizes. On a tile smaller
    // than 100 the box starts at a negative position and its edges are cut off.
    const QRectF box((width() - kAvatarSide) / 2.0, (height() - kAvatarSide) / 2.0, kAvatarSide, kAvatarSide);
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    painter.setClipPath(clip);
    if (!m_avatar.isNull())
        painter.drawPixmap(box, m_avatar, QRectF(m_avatar.rect()));
}

void QVVideoView::showAvatar(const QPixmap &image)
{
    m_avatar = image;
    update();
}

bool QVVideoView::isShowDownMIC()
{
    if (m_userModel && m_userModel->openID == m_app.openID())
        return true;
    // A role that is not a number converts to 0 and so does not count as a teacher.
    return m_app.userRole().toInt() == 1;
}

IMManager &QVVideoView::imManager()
{
    if (!m_imManager)
        m_imManager = &IMManager::sharedIM();
    return *m_imManager;
}

void QVVideoView::setOpenID(const QString &openID)
{
    // The id is stored even when it is empty or not in the list, because updateUI looks it up
    // again later. An empty id leaves the member on show as it is.
    m_openID = openID;
    if (!WJ::wj_isEmpty(openID))
        setUserModel(m_app.getUserWithOpenID(openID, m_app.liveUsers()));
}

// Rebuilds what the tile shows from one member record. The member is stored first because the
// avatar callback compares against it. With nullptr the old drawing stays, but button presses then
// report a null member.
void QVVideoView::setUserModel(const QVMember &userModel)
{
    m_userModel = userModel;
    if (!userModel)
        return;
    const QVMember member = userModel;
    const bool userIsTeacher = m_app.userRole().toInt() == 1;
    const bool ownTile = member->openID == m_app.openID();

    // Hidden for everyone first; only the teacher's branch further down may show it again.
    m_changeMax->hide();
    m_toolsLayerColor = QColor::fromRgbF(8 / 255.0, 8 / 255.0, 8 / 255.0, 0.7);
    m_toolView->update();
    if (member->userRole == QStringLiteral("1"))
        setNameColor(m_name, QColor(0xFF, 0xFF, 0xFF));

    // The default picture goes up before loading starts, so the previous member's face does not
    // remain while the new one loads or if loading fails.
    showAvatar(QVControl::imageNamed(QStringLiteral("头像_默认")));
    const QString avatar = member->avatar;
    if (!WJ::wj_isEmpty(avatar)) {
        m_loader.loadData(QUrl(avatar), this, [this, avatar](const std::optional<QByteArray> &bytes) {
            if (!bytes)
                return;
            QVPictureDecoder::decodeLater(*bytes, this, [this, avatar](const QImage &image) {
                // A late picture for a member no longer shown is dropped.
                if (!image.isNull() && m_userModel && m_userModel->avatar == avatar)
                    showAvatar(QPixmap::fromImage(image));
            });
        });
    }

    m_name->setText(member->realName());

    const auto channel = m_app.channelInfo();
    const QString teacher = channel ? channel->anchorID : QString();
    // The order decides. A teacher's own tile has no microphone icon at all. A ban comes next, so
    // a teacher with banState 1 and micState 1 gets the disabled icon, not the animation. The
    // animation is for the channel's anchor with the microphone on; others get a still icon. Each
    // branch that hides the animation also stops it.
    if (ownTile && userIsTeacher) {
        m_MIC->hide();
        m_micGifImageView->hide();
        m_micGif->stop();
    } else if (member->banState == 1) {
        m_micGifImageView->hide();
        m_micGif->stop();
        m_MIC->show();
        showIcon(m_MIC, QStringLiteral("小窗口麦克风禁用"));
    } else if (member->micState == 1 && member->openID == teacher) {
        m_micGifImageView->setMovie(m_micGif);
        m_micGif->start();
        m_micGifImageView->show();
        m_MIC->hide();
    } else {
        m_micGifImageView->hide();
        m_micGif->stop();
        m_MIC->show();
        showIcon(m_MIC,
                 member->micState == 1 ? QStringLiteral("小窗口麦克风") : QStringLiteral("小窗口麦克风关闭"));
    }

    const bool banned = member->banWebcamState == 1;
    const bool cameraOn = member->camState == 1;
    const bool enlarged = member->bigCameState == 1;
    if (banned)
        showIcon(m_camera, QStringLiteral("小窗口摄像头禁用"));
    else
        showIcon(m_camera, cameraOn ? QStringLiteral("小窗口摄像头") : QStringLiteral("小窗口摄像头关闭"));
    // Only a teacher gets the enlarge button, and only for a camera that is on, not banned and not
    // already enlarged.
    if (userIsTeacher)
        m_changeMax->setVisible(!banned && cameraOn && !enlarged);
    m_camera->setVisible(member->userRole != QStringLiteral("1"));

    m_closeOtherCameraBtn->hide();
    if (!ownTile) {
        // A camState of 2 blocks the button, whereas 0 does not. When blocked, both states use the
        // same greyed picture, so a change of state would not show.
        const bool blocked = banned || member->camState == 2 || enlarged;
        const QString onImage = blocked ? QStringLiteral("关闭他人不可点") : QStringLiteral("关闭他人");
        const QString offImage = blocked ? QStringLiteral("关闭他人不可点") : QStringLiteral("开启他人");
        m_closeOtherCameraBtn->setOnImage(QVControl::imageNamed(onImage));
        m_closeOtherCameraBtn->setOffImage(QVControl::imageNamed(offImage));
        m_closeOtherCameraBtn->setEnabled(!blocked);
        // Hands the button its current state after the pictures have changed, so the user's choice
        // survives the refresh.
        m_closeOtherCameraBtn->setState(m_closeOtherCameraBtn->state());
        m_closeOtherCameraBtn->setVisible(!enlarged);
        setCloseOtherCameraToolTip();
    }
}

void QVVideoView::setCloseOtherCameraToolTip()
{
    // The disabled case is tested first, since the state can be 0 or 1 then too. Callers must
    // therefore set the enabled flag before calling this.
    if (!m_closeOtherCameraBtn->isEnabled())
        m_closeOtherCameraBtn->setToolTip(QStringLiteral("摄像头关闭状态不可点击"));
    else if (m_closeOtherCameraBtn->state() == 1)
        m_closeOtherCameraBtn->setToolTip(QStringLiteral("关闭该学员摄像头"));
    else
        m_closeOtherCameraBtn->setToolTip(QStringLiteral("显示该学员摄像头"));
}

void QVVideoView::initCloseOtherCameraBtnState()
{
    m_closeOtherCameraBtn->setState(1);
}

qint64 QVVideoView::getCloseOtherCameraBtnState() const
{
    return m_closeOtherCameraBtn->state();
}

// Hides the camera button first, because setUserModel returns early for a member no longer in the
// list and would leave it up. The member has to be refreshed before isShowDownMIC reads it. Each
// call replaces the timer, so the full display time starts again.
void QVVideoView::updateUI()
{
    m_closeOtherCameraBtn->hide();
    setUserModel(m_app.getUserWithOpenID(m_openID, m_app.liveUsers()));
    m_toolView->setHidden(isHidden());
    if (isShowDownMIC())
        m_downMIC->show();
    stopTimer();
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    m_timer->setInterval(QVTimings::current().videoToolBarDisplay);
    connect(m_timer.get(), &QTimer::timeout, this, &QVVideoView::hideToolBar);
    m_timer->start();
}

void QVVideoView::hideToolBar()
{
    // The off-mic button is hidden on its own as well as with its parent bar; otherwise showing
    // the bar again would bring it back without the isShowDownMIC check.
    m_toolView->hide();
    m_downMIC->hide();
}

void QVVideoView::stopTimer()
{
    // Destroying the timer also drops its pending timeout. It has no Qt parent, so the unique
    // pointer is its sole owner.
    m_timer.reset();
}

void QVVideoView::setVisible(bool visible)
{
    // The base call comes first because updateUI copies the tile's hidden flag to the tool bar. In
    // the other order the bar would be hidden on every first showing.
    QWidget::setVisible(visible);
    stopTimer();
    if (visible)
        updateUI();
}

void QVVideoView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_app.isAbnormal() || !QVControl::isKeyWindowHover(this))
        return;
    // With the timer gone the bar stays up for as long as the pointer is over the tile. leaveEvent
    // then hides it at once, without a delay.
    stopTimer();
    m_toolView->show();
    if (isShowDownMIC())
        m_downMIC->show();
}

void QVVideoView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_app.isAbnormal() || !QVControl::isKeyWindowHover(this))
        return;
    stopTimer();
    hideToolBar();
}

void QVVideoView::changeMICState(QVIconButton *sender)
{
    // The delegate is a raw pointer that may be null and is not owned, so it must be cleared
    // before it dies. The icon is not changed here; it follows the member's record at the next
    // setUserModel.
    if (m_delegate)
        m_delegate->changeMICState(sender->state(), m_userModel);
}

void QVVideoView::changeCameraState(QVIconButton *sender)
{
    if (m_delegate)
        m_delegate->changeCameraState(sender->state(), m_userModel);
}

void QVVideoView::changeMaxOrMinState(QVIconButton *sender)
{
    QVLogDebug("放大按钮状态：{}", sender->state());
    if (m_delegate)
        m_delegate->changeMaxOrMinState(sender->state(), m_userModel);
}

void QVVideoView::downMIC(QVIconButton *)
{
    if (m_delegate)
        m_delegate->downMICWithUserModel(m_userModel);
}

void QVVideoView::closeOtherCamera(QVCustomChangeImageButton *sender)
{
    // The button toggles on each press, like a two-state button.
    sender->setState(sender->state() == 1 ? 0 : 1);
    setCloseOtherCameraToolTip();
    // Only the id is passed on, not the new state. The state is flipped beforehand, so
    // getCloseOtherCameraBtnState already gives the new value during this call.
    if (m_userModel)
        m_av.studentSetOthersCamaraStateForUid(m_userModel->openID);
}

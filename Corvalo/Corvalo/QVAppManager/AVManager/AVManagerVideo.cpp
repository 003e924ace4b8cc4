// Video slots and canvases.
#include "Corvalo/QVAppManager/AVManager/AVManager.h"

#include "Corvalo/QVAppManager/AVManager/QVViewPinning.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QSettings>

namespace {

// A starting size only: pinning sets the view to its host's rectangle at once.
constexpr QSize kRenderViewSize{1600, 900};

// A hidden render view of the second kit on a clear background, pinned inside the host.
CloudRtcRenderView *makeRenderView(QWidget *host)
{
    auto *view = new CloudRtcRenderView;
    view->resize(kRenderViewSize);
    view->hide();
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setAutoFillBackground(false);
    // This must come before the pinning, which does nothing for a view without a parent. The host
    // is used without a null test, so callers check it first.
    QVViewPinning::insertBelowLastSubview(view, host);
    QVViewPinning::pinToEdges(view);
    return view;
}

QString describe(const QVVideoCanvas &canvas)
{
    if (const auto *thunder = std::get_if<std::shared_ptr<ThunderVideoCanvas>>(&canvas))
        return QStringLiteral("ThunderVideoCanvas(%1, renderMode %2)")
            .arg(quintptr((*thunder).get()), 0, 16)
            .arg((*thunder)->renderMode);
    if (const auto *cloud = std::get_if<std::shared_ptr<CloudRtcCanvas>>(&canvas))
        return QStringLiteral("CloudRtcCanvas(%1, renderMode %2, mirrorMode %3)")
            .arg(quintptr((*cloud).get()), 0, 16)
            .arg((*cloud)->renderMode)
            .arg((*cloud)->mirrorMode);
    return QStringLiteral("nil");
}

} // namespace

QVVideoCanvas AVManager::makeCanvas(qint32 index, QWidget *preview) const
{
    // The canvas follows the kit that will draw it, whatever the cloud type says.
    if (m_isYY) {
        auto canvas = std::make_shared<ThunderVideoCanvas>();
        canvas->view = preview;
        canvas->renderMode = 1;
        return canvas;
    }
    auto canvas = std::make_shared<CloudRtcCanvas>();
    // A render view that is already a direct child of the preview is used again, so repeated calls
    // do not stack up views. Without a preview the canvas has no view, and setCloudCanvas() will
    // refuse it.
    CloudRtcRenderView *view =
        preview ? preview->findChild<CloudRtcRenderView *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!view && preview)
        view = makeRenderView(preview);
    canvas->view = view;
    canvas->mirrorMode = 2;
    // setCloudCanvas() applies the same rule when it replaces the view, so the two must be changed
    // together.
    canvas->renderMode = index == 3 ? 2 : 0;
    return canvas;
}

bool AVManager::mirrorsOwnVideo() const
{
    return m_userDefaults.value(QStringLiteral("CaremaPrize")).toInt() == 1;
}

// An empty id would match a slot that has no user, which is why refreshVideoWithUID() turns it
// away before searching.
QVVideoSlot AVManager::firstSlotWithUid(const QString &uid) const
{
    for (const QVVideoSlot &slot : m_videoModels) {
        if (slot && slot->uid() == uid)
            return slot;
    }
    return nullptr;
}

void AVManager::setRemoteVideoCanvas(const QVVideoSlot &model)
{
    if (!model || !model->hasCanvas() || WJ::wj_isEmpty(model->uid())) {
        if (!m_isYY && model) {
            if (auto cloud = model->cloudCanvas()) {
                // The copy of the shared pointer keeps the canvas alive until the queued work
                // runs, even if the slot has dropped it by then.
                onMain([cloud] {
                    if (cloud->view)
                        cloud->view->hide();
                });
            }
        }
        return;
    }
    QVLogInfo("—— 更新 —— Canvas:{} —— uid:{}", describe(model->canvas), model->uid());
    // Before a join has succeeded user_id() is empty while the slot's id is not, so no slot counts
    // as the user's own and each is attached as a remote one.
    const bool own = model->uid() == user_id();

    if (m_isYY) {
        // A canvas made before isYY was switched is still of the other kit's kind and comes back
        // null here.
        const auto canvas = model->thunderCanvas();
        if (!canvas) {
            QVLogError("YY_RTC：画布不属于当前的音视频服务 {}", describe(model->canvas));
            return;
        }
        ThunderEngine *yy = thunderEngine();
        yy->setLocalVideoMirrorMode(mirrorsOwnVideo() ? 1 : 2);
        if (own) {
            yy->setLocalVideoCanvas(*canvas);
            yy->startVideoPreview();
        } else {
            yy->setRemoteVideoCanvas(*canvas);
        }
        yy->stopRemoteVideoStream(model->uid(), false);
        return;
    }
    // The slot is shared with the queued work and cannot vanish before it. Whether it is the
    // user's own was decided above and is not looked up again.
    onMain([this, model, own] { setCloudCanvas(model, own); });
}

void AVManager::setCloudCanvas(const QVVideoSlot &model, bool own)
{
    const auto canvas = model->cloudCanvas();
    if (!canvas) {
        QVLogError("RTC：画布不属于当前的音视频服务 {}", describe(model->canvas));
        return;
    }
    // Hidden before the checks, so a canvas that is refused below does not go on showing its old
    // picture.
    if (canvas->view)
        canvas->view->hide();
    if (!canvas->view || canvas->renderMode >= 4 || canvas->mirrorMode <= 0 || !model->backgroudView) {
        QVLogError("RTC：画布无效 canvas:{} view:{} renderMode:{} mirrorMode:{}", describe(model->canvas),
                   canvas->view ? QStringLiteral("view") : QStringLiteral("nil"), canvas->renderMode,
                   canvas->mirrorMode);
        return;
    }

    // The new render view replaces the canvas's previous one, so refreshes do not pile views up.
    CloudRtcRenderView *previous = canvas->view;
    canvas->view = makeRenderView(model->backgroudView);
    // Deletion waits for the event loop. By then the calls below have handed the kit the new view,
    // so it is not left drawing into a destroyed one.
    previous->deleteLater();
    canvas->mirrorMode = 2;
    canvas->renderMode = model->index == 3 ? 2 : 0;

    CloudRtcEngine *rtc = engine();
    if (!own) {
        rtc->setRemoteViewConfig(*canvas, model->uid());
        canvas->view->show();
        return;
    }
    CloudRtcVideoEncoderConfiguration config;
    const bool mirrored = mirrorsOwnVideo();
    // The canvas and the encoder number the same choice differently: mirrored is 1 for both,
    // unmirrored is 2 for the canvas and 0 for the encoder.
    canvas->mirrorMode = mirrored ? 1 : 2;
    config.mirrorMode = mirrored ? 1 : 0;
    rtc->setLocalViewConfig(*canvas);
    rtc->setVideoEncoderConfiguration(config);
    if (rtc->isLocalVideoStreamPublished())
        return;
    rtc->startPreview();
    rtc->publishLocalVideoStream(true);
    // A weak pointer, because another refresh can delete this view before the publish result
    // arrives; the queued work then shows nothing.
    QPointer<CloudRtcRenderView> shown = canvas->view;
    rtc->publish([this, shown](int code) {
        QVLogInfo("视频推流：{}", code);
        onMain([shown] {
            if (shown)
                shown->show();
        });
    });
}

// Only the id is taken from the model. The canvas attached is that of the first listed slot with
// this id, which need not be the model passed in.
void AVManager::refreshVideoWithModel(const QVVideoSlot &model)
{
    if (model && !WJ::wj_isEmpty(model->uid()))
        refreshVideoWithUID(model->uid());
}

void AVManager::refreshVideoWithUID(const QString &uid)
{
    if (WJ::wj_isEmpty(uid))
        return;
    if (const QVVideoSlot listed = firstSlotWithUid(uid))
        setRemoteVideoCanvas(listed);
}

void AVManager::stopLocalVideoStream()
{
    if (m_isYY) {
        ThunderEngine *yy = thunderEngine();
        yy->stopVideoPreview();
        yy->stopLocalVideoStream(true);
        return;
    }
    const QString own = user_id();
    // Goes through the whole list instead of using firstSlotWithUid(), so that every slot showing
    // the user is hidden.
    for (const QVVideoSlot &slot : std::as_const(m_videoModels)) {
        if (slot && slot->uid() == own) {
            if (auto cloud = slot->cloudCanvas(); cloud && cloud->view)
                cloud->view->hide();
        }
    }
    CloudRtcEngine *rtc = engine();
    rtc->stopPreview();
    // Asked first, so that nothing is published when no local video was being sent.
    if (rtc->isLocalVideoStreamPublished()) {
        rtc->publishLocalVideoStream(false);
        rtc->publish([](int code) { QVLogInfo("视频推流：{}", code); });
    }
}

// Attaching the canvas again is what applies a changed mirror setting, since mirrorsOwnVideo() is
// read during the attachment. Without a slot for the user nothing happens.
void AVManager::setCameraPirze()
{
    if (const QVVideoSlot own = firstSlotWithUid(m_app.openID()))
        setRemoteVideoCanvas(own);
}

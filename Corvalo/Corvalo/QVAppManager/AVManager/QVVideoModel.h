// One video slot: a place on the screen bound to one media user.
#pragma once

#include "cloudrtc/CloudRtcTypes.h"
#include "thunderboltdynamicmac/ThunderVideoCanvas.h"

#include <memory>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <variant>

// The kit's render target of a slot: a canvas of either kit, or none yet.
using QVVideoCanvas =
    std::variant<std::monostate, std::shared_ptr<ThunderVideoCanvas>, std::shared_ptr<CloudRtcCanvas>>;

// Main thread.
class QVVideoModel
{
public:
    QVVideoCanvas canvas;
    // The view that hosts the slot's video; a member tile for slots 1 and 2.
    QPointer<QWidget> backgroudView;
    qint32 index = 0;

    QString uid() const { return m_uid; }
    // Also the canvas's uid when it is a ThunderVideoCanvas.
    void setUid(const QString &uid);

    std::shared_ptr<ThunderVideoCanvas> thunderCanvas() const;
    std::shared_ptr<CloudRtcCanvas> cloudCanvas() const;
    bool hasCanvas() const;

private:
    QString m_uid;
};

using QVVideoSlot = std::shared_ptr<QVVideoModel>;

/*
 * Gives a slot's canvas out by kit: the accessors return null when the variant holds the other
 * kind or none.
 */
#include "Corvalo/QVAppManager/AVManager/QVVideoModel.h"

void QVVideoModel::setUid(const QString &uid)
{
    // A canvas assigned after this call does not get the id; set the id again then.
    m_uid = uid;
    if (auto thunder = thunderCanvas())
        thunder->uid = uid;
}

std::shared_ptr<ThunderVideoCanvas> QVVideoModel::thunderCanvas() const
{
    const auto *held = std::get_if<std::shared_ptr<ThunderVideoCanvas>>(&canvas);
    return held ? *held : nullptr;
}

std::shared_ptr<CloudRtcCanvas> QVVideoModel::cloudCanvas() const
{
    const auto *held = std::get_if<std::shared_ptr<CloudRtcCanvas>>(&canvas);
    return held ? *held : nullptr;
}

bool QVVideoModel::hasCanvas() const
{
    return thunderCanvas() != nullptr || cloudCanvas() != nullptr;
}

#include "Corvalo/QVAppManager/IMManager/QVCommandModel.h"

#include "Corvalo/Models/QVModelJson.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// notifyType 1 to 30, in order.
const std::array<QString, 30> &labels()
{
    static const std::array<QString, 30> table{
        u"开启直播"_s,       u"关闭直播"_s,         u"允许举手"_s,     u"禁止举手"_s,
        u"申请举手"_s,       u"取消举手"_s,         u"清空举手用户"_s, u"上麦"_s,
        u"下麦"_s,           u"开麦"_s,             u"关麦"_s,         u"禁麦克风"_s,
        u"取消禁麦克风"_s,   u"设置视频大窗口"_s,   u"设置视频小窗口"_s, u"被迫下线"_s,
        u"开启伴奏"_s,       u"关闭伴奏"_s,         u"频道报道"_s,     u"加载课件"_s,
        u"取消课件"_s,       u"扩展通知"_s,         u"切换发言模式"_s, u"开启摄像头"_s,
        u"关闭摄像头"_s,     u"禁止开启摄像头 "_s,  u"取消禁止开启摄像头"_s, u"邀请开启摄像头"_s,
        u"重置发言状态"_s,   u"送花"_s,
    };
    return table;
}

} // namespace

QString QVCommandModel::notifyTypeString(qint64 notifyType)
{
    if (notifyType < 1 || notifyType > qint64(labels().size()))
        return u"<<* 未知消息类型 *>>"_s;
    return labels()[std::size_t(notifyType - 1)];
}

std::shared_ptr<QVCommandModel> QVCommandModel::fromJson(const QJsonObject &json)
{
    using QVModelJson::read;
    auto model = std::make_shared<QVCommandModel>();
    read(json, "cmd"_L1, model->cmd);
    read(json, "from"_L1, model->from);
    read(json, "to"_L1, model->to);
    read(json, "target"_L1, model->target);
    read(json, "clientID"_L1, model->clientID);
    read(json, "groupId"_L1, model->groupId);
    read(json, "notifyType"_L1, model->notifyType);
    read(json, "isServerSend"_L1, model->isServerSend);
    if (const auto extras = QVModelJson::object(json, "extras"_L1))
        model->extras = *extras;
    read(json, "code"_L1, model->code);
    read(json, "msg"_L1, model->msg);
    return model;
}

#include "Corvalo/QVAppManager/IMManager/QVCommandModel.h"

#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"

using namespace Qt::StringLiterals;

QString QVCommandModel::notifyTypeString(qint64 notifyType)
{
    const QVWire::NotifyTypeEntry *entry = QVWire::notifyTypeEntry(notifyType);
    return (entry ? entry->label : QVWire::kUnknownNotifyType).toString();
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
    if (auto extras = QVModelJson::object(json, "extras"_L1))
        model->extras = std::move(*extras);
    read(json, "code"_L1, model->code);
    read(json, "msg"_L1, model->msg);
    return model;
}

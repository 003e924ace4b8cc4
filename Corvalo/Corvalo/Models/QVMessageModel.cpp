/*
 * Builds a chat row and its nested content from JSON, with absent keys leaving the defaults in
 * place.
 */
#include "Corvalo/Models/QVMessageModel.h"

#include "Corvalo/Models/QVModelJson.h"

using namespace Qt::StringLiterals;
using QVModelJson::read;

std::shared_ptr<QVMessageContentModel> QVMessageContentModel::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<QVMessageContentModel>();
    read(json, "name"_L1, m->name);
    read(json, "userRole"_L1, m->userRole);
    read(json, "body"_L1, m->body);
    return m;
}

std::shared_ptr<QVMessageModel> QVMessageModel::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<QVMessageModel>();
    read(json, "chatType"_L1, m->chatType);
    read(json, "cmd"_L1, m->cmd);
    // Without an object under this key, content stays null, so readers must check it before use.
    // Content still in the form of JSON text counts as absent here.
    if (const auto content = QVModelJson::object(json, "content"_L1))
        m->content = QVMessageContentModel::fromJson(*content);
    read(json, "createTime"_L1, m->createTime);
    read(json, "from"_L1, m->from);
    read(json, "group_id"_L1, m->group_id);
    read(json, "id"_L1, m->message_id);
    read(json, "msgType"_L1, m->msgType);
    return m;
}

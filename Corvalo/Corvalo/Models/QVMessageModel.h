// One row of the classroom chat and its content.
#pragma once

#include <QJsonObject>
#include <QSizeF>
#include <QString>

#include <memory>

struct QVMessageContentModel
{
    QString name;     // the sender's display name
    QString userRole; // the sender's role code
    QString body;     // text, image storage key, emoji name or the flower giver's name

    static std::shared_ptr<QVMessageContentModel> fromJson(const QJsonObject &json);
};

// Made on the messaging link's thread, then handed to the main thread.
struct QVMessageModel
{
    QSizeF bodySize{0, 0}; // set by the chat layout, never from JSON
    qint64 chatType = 0;
    qint64 cmd = 0;
    std::shared_ptr<QVMessageContentModel> content;
    qint64 createTime = 0; // milliseconds since 1970
    QString from;          // the sender's open id
    QString group_id;      // the channel id
    QString message_id;    // from "id"
    qint64 msgType = 0;    // 0 text, 1 image, 6 emoji, 8 a local flower row

    // "content" must already be an object here; the link decodes the wire's JSON text first.
    static std::shared_ptr<QVMessageModel> fromJson(const QJsonObject &json);
};

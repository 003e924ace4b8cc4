// One whiteboard or courseware message, the in-memory twin of the wire message mMessage.
#pragma once

#include "Corvalo/Messages/MessageBody.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace IMMessage {
class mMessage;
}

// Any thread; a model is changed by one thread at a time. Listeners of the whiteboard link receive
// it on "PPTSocket" and hand it to the main thread as it is.
class PPTModel
{
public:
    static inline const QString kDrawMessage = QStringLiteral("WHITE_BOARD_DRAW_MESSAGE");
    static inline const QString kSingleMessage = QStringLiteral("WHITE_BOARD_SINGLE_MESSAGE");
    static inline const QString kSingleClose = QStringLiteral("WHITE_BOARD_SINGLE_CLOSE");

    // Off the wire: the courseware named in classroom commands.
    QString coursewareID;
    qint64 cwtype = 0; // 0 page courseware, any other value web courseware
    QString resurl;
    QString url;
    // On the wire.
    QString chatroomId;
    QString ppt_cmd = kDrawMessage;
    std::shared_ptr<MessageBody> messageBody = std::make_shared<MessageBody>();
    bool hasMessageBody = false;
    qint64 sourceId = 0;
    QString uniID;

    // Takes the wire fields only (none of the defaults above); without a message every field is
    // empty and the body and its command set are made from nothing. Consumes the lines' points.
    static std::shared_ptr<PPTModel> fromProtobuf(IMMessage::mMessage *wire);

    // A model from a dictionary such as the extras of classroom command 20: the keys of the same
    // names, over the plain defaults; the body is not read.
    static std::shared_ptr<PPTModel> fromJson(const QJsonObject &json);

    // Reads as the current time, whatever the message carried.
    qint64 requestTime() const;

    // A new wire message stamped with the current time.
    IMMessage::mMessage obj() const;
    QByteArray data() const;
    // The model as a JSON object, for log lines.
    QJsonObject toJson() const;

    std::shared_ptr<PPTModel> mutableCopy() const;
    // Takes over what mutableCopy() copies; nothing without a model.
    PPTModel &changeWithModel(const PPTModel *model);
};

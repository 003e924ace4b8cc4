// One classroom command as it travels on the messaging link, numbered by notifyType.
#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

// Made on the messaging link's thread, then handed to the main thread.
struct QVCommandModel
{
    qint64 cmd = 0; // the message number (QVWire::ClassroomCommand); nothing reads it
    QString from;   // the sender's open id
    QString to;     // the one recipient; empty for everyone in the group
    QString target; // the member the command is about
    QString clientID;
    QString groupId;       // read from "groupId"; what clients send as "group_id" stays out
    qint64 notifyType = 0; // QVWire::NotifyType
    bool isServerSend = false;
    QJsonObject extras;
    // Set from a receipt: QVWire::Delivered when delivered.
    qint64 code = 0;
    QString msg;

    // The label of the command, for logs.
    QString notifyTypeString() const { return notifyTypeString(notifyType); }
    static QString notifyTypeString(qint64 notifyType);

    static std::shared_ptr<QVCommandModel> fromJson(const QJsonObject &json);
};

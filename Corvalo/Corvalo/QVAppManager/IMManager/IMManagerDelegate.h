// What the messaging link tells its listeners. Every call is optional.
#pragma once

#include "Corvalo/Models/QVMessageModel.h"
#include "Corvalo/Models/TestPaperModel.h"
#include "Corvalo/QVAppManager/IMManager/QVCommandModel.h"

#include <QJsonObject>

#include <memory>

// Calls arrive on the link's thread "IMSocket", except where noted; a listener moves to the main
// thread before it touches views or classroom state.
class IMManagerDelegate
{
public:
    virtual ~IMManagerDelegate() = default;

    // Every join confirmation of the channel, with the whole answer.
    virtual void joinChannel(const QJsonObject &answer) {}
    virtual void universalCommandModel(const std::shared_ptr<QVCommandModel> &model) {}
    // The receipt of a command this client sent; code and msg come from the receipt.
    virtual void universalCommandReceiptModel(const std::shared_ptr<QVCommandModel> &model) {}
    // A relayed chat message; also the local copy of an image not yet uploaded, on the sender's thread.
    virtual void universalMessageModel(const std::shared_ptr<QVMessageModel> &model) {}
    virtual void testPaperWithModel(const std::shared_ptr<TestPaperModel> &model, qint64 notifyType) {}
    virtual void quickAnswerWithModel(const std::shared_ptr<TestPaperModel> &model, qint64 notifyType) {}
    // A member came online (on) or went offline; `data` holds "group" and "user"."id".
    virtual void onlineOrOffline(const QJsonObject &data, bool on) {}
    // Milliseconds: on the main thread after a probe, -1 on the link's thread at every disconnect.
    virtual void callbackDelay(double delay) {}
    virtual void abnormalDisconnect() {}
    virtual void abnormalRestore() {}
};

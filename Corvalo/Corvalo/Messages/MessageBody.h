// The courseware page of a whiteboard message: its file, size, item and drawings.
#pragma once

#include "Corvalo/Messages/CmdSet.h"

#include <QString>

#include <memory>

namespace IMMessage {
class mMessageBody;
}

// Any thread; a model is changed by one thread at a time.
class MessageBody
{
public:
    qint64 ossType = 0;
    QString classroomId;
    QString fileId;
    QString fileName;
    QString fileDownloadURL;
    QString fileStoreageURL;
    qint64 fontSize = 0;
    double height = 0;
    double width = 0;
    qint64 index = 0;
    QString currentItemName;
    QString savePath;
    bool hasCmdSet = false;

    // Always makes a command set, from the wire's or from nothing.
    static std::shared_ptr<MessageBody> fromProtobuf(IMMessage::mMessageBody *wire);

    // An empty set is made on first read when none is held.
    const std::shared_ptr<CmdSet> &cmdSet();
    void setCmdSet(std::shared_ptr<CmdSet> set) { m_cmdSet = std::move(set); }
    bool holdsCmdSet() const { return m_cmdSet != nullptr; }

    // Height and width go out as whole numbers, truncated toward zero.
    IMMessage::mMessageBody obj() const;
    std::shared_ptr<MessageBody> mutableCopy() const;

private:
    std::shared_ptr<CmdSet> m_cmdSet;
};

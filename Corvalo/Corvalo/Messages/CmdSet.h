// The drawings on one courseware page: its texts and its lines, in drawing order.
#pragma once

#include "Corvalo/Messages/CmdDrawLine.h"
#include "Corvalo/Messages/CmdDrawText.h"

#include <QList>

#include <memory>

namespace IMMessage {
class mCmdSet;
}

// Any thread; a model is changed by one thread at a time.
class CmdSet
{
public:
    QList<std::shared_ptr<CmdDrawText>> cmdDrawTextArray;
    QList<std::shared_ptr<CmdDrawLine>> cmdDrawLineArray;

    // Consumes the points of the wire's lines (see CmdDrawLine::fromProtobuf).
    static std::shared_ptr<CmdSet> fromProtobuf(IMMessage::mCmdSet *wire);

    bool isEmpty() const { return cmdDrawTextArray.isEmpty() && cmdDrawLineArray.isEmpty(); }

    IMMessage::mCmdSet obj() const;
    // New lists holding the same text and line objects: they are shared, not copied.
    std::shared_ptr<CmdSet> mutableCopy() const;
};

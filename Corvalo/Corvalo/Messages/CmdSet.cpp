/*
 * Builds the text and line models from the wire and writes them back, leaving each element to its
 * own class. Texts and lines travel in separate lists, so order is kept within a list but not
 * between the two.
 */
#include "Corvalo/Messages/CmdSet.h"

#include "IMMessage.pb.h"

std::shared_ptr<CmdSet> CmdSet::fromProtobuf(IMMessage::mCmdSet *wire)
{
    auto model = std::make_shared<CmdSet>();
    if (!wire)
        return model;
    for (const auto &text : wire->cmddrawtext())
        model->cmdDrawTextArray.append(CmdDrawText::fromProtobuf(&text));
    // Mutable access is needed because reading a line erases its points from the message.
    for (auto &line : *wire->mutable_cmddrawline())
        model->cmdDrawLineArray.append(CmdDrawLine::fromProtobuf(&line));
    return model;
}

IMMessage::mCmdSet CmdSet::obj() const
{
    IMMessage::mCmdSet wire;
    for (const auto &text : cmdDrawTextArray) {
        // Null entries are left out, so the wire list can be shorter than the model's.
        if (text)
            *wire.add_cmddrawtext() = text->obj();
    }
    for (const auto &line : cmdDrawLineArray) {
        if (line)
            *wire.add_cmddrawline() = line->obj();
    }
    return wire;
}

std::shared_ptr<CmdSet> CmdSet::mutableCopy() const
{
    return std::make_shared<CmdSet>(*this);
}

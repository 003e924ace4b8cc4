/*
 * Maps the page body between wire and model and manages its command set. A default-built body
 * holds no set: cmdSet() makes one on demand, fromProtobuf() and mutableCopy() supply one at once,
 * and obj() leaves a missing set off the wire.
 */
#include "Corvalo/Messages/MessageBody.h"

#include "Corvalo/Messages/WireNumbers.h"
#include "IMMessage.pb.h"

std::shared_ptr<MessageBody> MessageBody::fromProtobuf(IMMessage::mMessageBody *wire)
{
    auto model = std::make_shared<MessageBody>();
    if (!wire) {
        model->m_cmdSet = CmdSet::fromProtobuf(nullptr);
        return model;
    }
    model->ossType = wire->osstype();
    model->classroomId = QString::fromStdString(wire->classroomid());
    model->fileId = QString::fromStdString(wire->fileid());
    model->fileName = QString::fromStdString(wire->filename());
    model->fileDownloadURL = QString::fromStdString(wire->filedownloadurl());
    model->fileStoreageURL = QString::fromStdString(wire->filestoreageurl());
    model->fontSize = wire->fontsize();
    model->height = wire->height();
    model->width = wire->width();
    model->index = wire->index();
    model->currentItemName = QString::fromStdString(wire->currentitemname());
    // Records whether the wire carried a set, which the pointer cannot tell because an empty set
    // is made either way.
    model->hasCmdSet = wire->has_cmdset();
    model->m_cmdSet = CmdSet::fromProtobuf(wire->has_cmdset() ? wire->mutable_cmdset() : nullptr);
    return model;
}

const std::shared_ptr<CmdSet> &MessageBody::cmdSet()
{
    // This getter may change the model, so it is not const; holdsCmdSet() checks without creating.
    if (!m_cmdSet)
        m_cmdSet = std::make_shared<CmdSet>();
    return m_cmdSet;
}

IMMessage::mMessageBody MessageBody::obj() const
{
    IMMessage::mMessageBody wire;
    wire.set_osstype(qint32(ossType));
    wire.set_classroomid(classroomId.toStdString());
    wire.set_fileid(fileId.toStdString());
    wire.set_filename(fileName.toStdString());
    wire.set_filedownloadurl(fileDownloadURL.toStdString());
    wire.set_filestoreageurl(fileStoreageURL.toStdString());
    wire.set_fontsize(qint32(fontSize));
    wire.set_height(WireNumbers::truncatedInt32(height));
    wire.set_width(WireNumbers::truncatedInt32(width));
    wire.set_index(qint32(index));
    wire.set_currentitemname(currentItemName.toStdString());
    // The pointer decides here, not hasCmdSet: a body read from a wire without a set writes an
    // empty set back.
    if (m_cmdSet)
        *wire.mutable_cmdset() = m_cmdSet->obj();
    return wire;
}

std::shared_ptr<MessageBody> MessageBody::mutableCopy() const
{
    auto copy = std::make_shared<MessageBody>(*this);
    // The member-wise copy above shares the set pointer, so it is replaced by a set with its own
    // lists; the text and line objects in them stay shared.
    copy->m_cmdSet = m_cmdSet ? m_cmdSet->mutableCopy() : std::make_shared<CmdSet>();
    return copy;
}

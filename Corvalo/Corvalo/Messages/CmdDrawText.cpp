/*
 * Copies a text drawing between wire message and model field by field. The colour is not carried,
 * so after a round trip through obj() and fromProtobuf() textColor() reads "red" again.
 */
#include "Corvalo/Messages/CmdDrawText.h"

#include "IMMessage.pb.h"

std::shared_ptr<CmdDrawText> CmdDrawText::fromProtobuf(const IMMessage::mCmdDrawText *wire)
{
    auto model = std::make_shared<CmdDrawText>();
    if (!wire)
        return model;
    model->index = wire->index();
    model->pointX = wire->pointx();
    model->pointY = wire->pointy();
    model->text = QString::fromStdString(wire->text());
    model->textFontSize = wire->textfontsize();
    model->textHeight = wire->textheight();
    model->textWidth = wire->textwidth();
    return model;
}

IMMessage::mCmdDrawText CmdDrawText::obj() const
{
    IMMessage::mCmdDrawText wire;
    // Model numbers are wider than the wire's: integers are cut to 32 bits and doubles lose
    // precision as floats.
    wire.set_index(qint32(index));
    wire.set_pointx(float(pointX));
    wire.set_pointy(float(pointY));
    wire.set_text(text.toStdString());
    wire.set_textfontsize(qint32(textFontSize));
    wire.set_textheight(float(textHeight));
    wire.set_textwidth(float(textWidth));
    return wire;
}

std::shared_ptr<CmdDrawText> CmdDrawText::mutableCopy() const
{
    auto copy = std::make_shared<CmdDrawText>(*this);
    // Storing the result of textColor() turns an unset colour into an explicit "red" in the copy.
    copy->m_textColor = textColor();
    return copy;
}

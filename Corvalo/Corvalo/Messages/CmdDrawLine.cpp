/*
 * Converts a drawn line between its wire message and the model. Reading drains the point floats
 * from the wire message, so a second read of the same message gives a line without points; writing
 * builds a fresh message and leaves the model unchanged.
 */
#include "Corvalo/Messages/CmdDrawLine.h"

#include "Corvalo/Messages/WireNumbers.h"
#include "IMMessage.pb.h"

std::shared_ptr<CmdDrawLine> CmdDrawLine::fromProtobuf(IMMessage::mCmdDrawLine *line)
{
    auto model = std::make_shared<CmdDrawLine>();
    if (!line)
        return model;
    model->color = QString::fromStdString(line->color());
    model->index = line->index();
    model->lineWidth = line->linewidth();
    // Five floats give two pairs: indices 0 to 3 are read and later erased, and the fifth stays in
    // the message.
    const int pairs = line->line_size() / 2;
    for (int i = 0; i < pairs; ++i) {
        const auto x = WireNumbers::truncatedCoordinate(line->line(2 * i));
        const auto y = WireNumbers::truncatedCoordinate(line->line(2 * i + 1));
        // A bad coordinate drops its whole pair, so x and y never shift against each other.
        if (x && y)
            model->m_lineArray.append(QPointF(*x, *y));
    }
    // The wire message gives up the floats it handed over.
    line->mutable_line()->erase(line->mutable_line()->begin(), line->mutable_line()->begin() + 2 * pairs);
    return model;
}

IMMessage::mCmdDrawLine CmdDrawLine::obj() const
{
    IMMessage::mCmdDrawLine wire;
    wire.set_color(color.toStdString());
    wire.set_index(qint32(index));
    wire.set_linewidth(float(lineWidth));
    wire.mutable_line()->Reserve(int(2 * m_lineArray.size()));
    for (const QPointF &point : m_lineArray) {
        wire.add_line(float(point.x()));
        wire.add_line(float(point.y()));
    }
    return wire;
}

std::shared_ptr<CmdDrawLine> CmdDrawLine::mutableCopy() const
{
    return std::make_shared<CmdDrawLine>(*this);
}

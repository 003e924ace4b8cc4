// One whiteboard line: colour name, width and the points in page coordinates.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

namespace IMMessage {
class mCmdDrawLine;
}

// Any thread; a model is changed by one thread at a time.
class CmdDrawLine
{
public:
    QString color;
    qint64 index = 0;
    double lineWidth = 0;

    // Consumes the wire's points pair by pair from the front; an odd last float stays behind.
    // Each coordinate is truncated toward zero; pairs that are not finite are skipped.
    static std::shared_ptr<CmdDrawLine> fromProtobuf(IMMessage::mCmdDrawLine *line);

    QList<QPointF> &lineArray() { return m_lineArray; }
    const QList<QPointF> &lineArray() const { return m_lineArray; }
    quint64 pointCount() const { return quint64(m_lineArray.size()); }

    IMMessage::mCmdDrawLine obj() const;
    std::shared_ptr<CmdDrawLine> mutableCopy() const;

private:
    QList<QPointF> m_lineArray;
};

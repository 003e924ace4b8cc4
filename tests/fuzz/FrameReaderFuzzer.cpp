// The frame reader of both socket links, fed the stream in writes of the sizes the network makes.
#include "FuzzSupport.h"

#include "Corvalo/QVAppManager/QVSocketLink/QVFrameCodec.h"

namespace {

constexpr quint32 kMaxBody = 4096;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of each write, 1 to 256 bytes.
    const qsizetype step = qsizetype(data[0]) + 1;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    QVFrameReader reader(kMaxBody);
    qsizetype bodyBytes = 0;
    for (qsizetype at = 0; at < stream.size(); at += step) {
        const QVFrameReader::Result result = reader.readData(stream.mid(at, step));
        for (const QByteArray &body : result.bodies) {
            if (body.isEmpty() || quint32(body.size()) > kMaxBody)
                fuzz::fail("a body outside the bounds");
            bodyBytes += QVFrame::kHeaderSize + body.size();
        }
        if (reader.pendingSize() > QVFrame::kHeaderSize + qsizetype(kMaxBody))
            fuzz::fail("the reader holds more than one frame");
        if (result.badHeader)
            break;
    }
    if (bodyBytes > stream.size())
        fuzz::fail("more bodies than bytes");

    // A frame built from the bytes as text reads back as that text, however it is cut.
    const QString text = QString::fromUtf8(stream);
    if (const std::optional<QByteArray> frame = QVFrame::buildTLVWithMessage(text, data[0])) {
        QVFrameReader again;
        QList<QByteArray> bodies;
        for (qsizetype at = 0; at < frame->size(); at += step) {
            // Bodies point into the reader's buffer until its next read: keep copies.
            for (const QByteArray &body : again.readData(frame->mid(at, step)).bodies)
                bodies.append(QByteArray(body.constData(), body.size()));
        }
        if (bodies.size() != 1 || bodies.first() != text.toUtf8())
            fuzz::fail("a built frame does not read back");
    }
    return 0;
}

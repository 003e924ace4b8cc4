/*
 * Checks the link's framing in both directions: text to bytes through QVFrame, and read chunks of
 * varying size back to bodies through QVFrameReader. A frame here is the bytes 01 51, one type
 * byte, a four-byte big-endian body length and the body, so its header takes 7 bytes. The writer
 * is compared with fixed bytes, while the reader tests build most of their input with that same
 * writer, so a change to the format can fail both groups. The reader carries unfinished bytes from
 * one read to the next, which is why each case starts with a new one.
 */
#include "Corvalo/QVAppManager/QVSocketLink/QVFrameCodec.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The result is dereferenced unchecked, so the body must be UTF-8 text that is not blank; for
// blank text the writer returns no value.
QByteArray frame(int type, const QByteArray &body)
{
    return *QVFrame::buildTLVWithMessage(QString::fromUtf8(body), type);
}

} // namespace

TEST(FrameWriter, WritesTheGoldenBytes)
{
    struct Case
    {
        QString text;
        int type;
        QByteArray bytes;
    };
    // Traced for the second case: 01 51, type 11 as 0b, then length 00000010, which is 16: eight
    // bytes before the Chinese text, six for it and two after it.
    const std::vector<Case> cases{
        {u"0"_s, 13, hex("01510d0000000130")},
        // "你好" is six bytes of UTF-8: the length counts bytes, not characters.
        {u"{\"msg\":\"你好\"}"_s, 11,
         hex("01510b00000010") + QByteArray("{\"msg\":\"") + hex("e4bda0e5a5bd") + "\"}"},
        {u"{\"cmd\":101}"_s, 101, hex("0151650000000b") + QByteArray("{\"cmd\":101}")},
        // Only the low 8 bits of the number travel.
        {u"x"_s, 0x1ff, hex("0151ff0000000178")},
    };
    for (const Case &c : cases) {
        const auto written = QVFrame::buildTLVWithMessage(c.text, c.type);
        ASSERT_TRUE(written.has_value()) << c.text.toStdString();
        EXPECT_EQ(written->toHex().toStdString(), c.bytes.toHex().toStdString()) << c.text.toStdString();
    }
}

TEST(FrameWriter, WritesNothingForBlankText)
{
    for (const QString &text : {QString(), u""_s, u"   "_s, u"\n\t \r\n"_s})
        EXPECT_FALSE(QVFrame::buildTLVWithMessage(text, 11).has_value()) << text.toStdString();
}

TEST(FrameReader, CutsChunkSequences)
{
    const QByteArray beat = frame(13, "0"); // 8 bytes
    const QByteArray join = frame(8, R"({"command":8,"code":10011})");
    const QByteArray chinese = frame(11, u"{\"body\":\"老师好\"}"_s.toUtf8());
    struct Case
    {
        const char *name;
        std::vector<QByteArray> reads;
        std::vector<std::vector<QByteArray>> bodiesPerRead;
        bool badHeader = false;
        // Bytes still buffered after the last read. It stays 0 for the bad headers too, even where
        // a whole heartbeat frame follows one: the reader drops the rest instead of searching it
        // for the next frame.
        qsizetype pendingAfter = 0;
    };
    // The two cap cases sit on either side of the limit: 0x01000001 is refused, 0x01000000 (16
    // MiB) is accepted. The latter leaves 10 bytes pending, 7 of header and 3 of body.
    const std::vector<Case> cases{
        {"two frames in one read", {beat + join}, {{"0", R"({"command":8,"code":10011})"}}},
        {"one frame over three reads",
         {join.left(3), join.mid(3, 10), join.mid(13)},
         {{}, {}, {R"({"command":8,"code":10011})"}}},
        // A frame is handed on by the read that completes it, however short that read is.
        {"a five-byte read completes a frame",
         {chinese.chopped(5), chinese.right(5)},
         {{}, {u"{\"body\":\"老师好\"}"_s.toUtf8()}}},
        {"a first read of exactly one heartbeat frame", {beat}, {{"0"}}},
        {"a header split before its length", {beat.left(4), beat.mid(4) + beat}, {{}, {"0", "0"}}},
        {"a declared length longer than the bytes present",
         {join.chopped(1), join.right(1) + beat.left(2)},
         {{}, {R"({"command":8,"code":10011})"}},
         false,
         2},
        {"wrong second magic byte", {hex("0152") + beat.mid(2)}, {{}}, true},
        {"a zero length", {hex("01510b00000000") + beat}, {{}}, true},
        {"a valid frame before a corrupt header", {beat + hex("02510d0000000130") + beat}, {{"0"}}, true},
        // The cap is checked as soon as a header is present: nothing is buffered for it.
        {"a length over the cap", {hex("01510b01000001")}, {{}}, true},
        {"the largest length under the cap waits for its body",
         {hex("01510b01000000") + "abc"},
         {{}},
         false,
         10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVFrameReader reader;
        bool bad = false;
        ASSERT_EQ(c.reads.size(), c.bodiesPerRead.size());
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            const QVFrameReader::Result result = reader.readData(c.reads[i]);
            bad = bad || result.badHeader;
            std::vector<QByteArray> bodies(result.bodies.begin(), result.bodies.end());
            // Bodies are compared after every read, not just at the end, so a frame handed on too
            // early or too late fails as well.
            EXPECT_EQ(bodies, c.bodiesPerRead[i]) << "read " << i;
        }
        EXPECT_EQ(bad, c.badHeader);
        EXPECT_EQ(reader.pendingSize(), c.pendingAfter);
    }
}

TEST(FrameReader, ClearDropsAStaleRemainder)
{
    // A remainder of a dropped connection must not merge into the first read of the next one.
    QVFrameReader reader;
    // The frame has 33 bytes, and its first 9 are the header and two body bytes. Without clear()
    // the reader would take the missing 24 body bytes from the start of the next frame.
    const QByteArray join = frame(8, R"({"command":8,"code":10011})");
    EXPECT_TRUE(reader.readData(join.left(9)).bodies.isEmpty());
    reader.clear();
    const QVFrameReader::Result result = reader.readData(join);
    EXPECT_FALSE(result.badHeader);
    ASSERT_EQ(result.bodies.size(), 1);
    EXPECT_EQ(result.bodies.first(), QByteArray(R"({"command":8,"code":10011})"));
}

TEST(FrameReader, HonoursAConfiguredCap)
{
    // The cap applies to the body alone: 16 bytes pass although the frame has 23, and 17 are
    // refused with nothing left in the buffer.
    QVFrameReader reader(16);
    EXPECT_EQ(reader.readData(frame(11, QByteArray(16, 'a'))).bodies.size(), 1);
    EXPECT_TRUE(reader.readData(frame(11, QByteArray(17, 'a'))).badHeader);
    EXPECT_EQ(reader.pendingSize(), 0);
}

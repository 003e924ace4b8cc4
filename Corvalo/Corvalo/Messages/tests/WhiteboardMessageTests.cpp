/*
 * Pins down how whiteboard drawings are encoded, decoded, copied and turned to and from JSON. The
 * helpers build a sample page holding one red line; the wire tests serialise it and compare exact
 * bytes or parse them with a second schema, while the model tests go the other way and check what
 * is cut, skipped, defaulted or shared. Conversions to protobuf go through obj() or data(), and
 * those back through fromProtobuf(), which takes a pointer because reading a line also removes the
 * floats it used. The request time comes from the clock, so tests overwrite it or allow a window.
 */
#include "Corvalo/Messages/PPTModel.h"
#include "IMMessage.pb.h"
#include "school_whiteboard.pb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

// The length is passed explicitly because serialised bytes may contain zeros, and a plain C string
// would end at the first one.
std::string hexOf(const std::string &bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size())).toHex().toStdString();
}

// Builds a new line on each call, so a test can change its line without affecting another test or
// a second line in the same list.
std::shared_ptr<CmdDrawLine> redLine()
{
    auto line = std::make_shared<CmdDrawLine>();
    line->color = QStringLiteral("red");
    line->index = 2;
    line->lineWidth = 2.5;
    line->lineArray() = {QPointF(1, 2), QPointF(3, 4)};
    return line;
}

// The height has a fraction on purpose: 720.9 must reach the wire as 720, which the wire tests
// rely on. The request time is not set here, since the model supplies it.
std::shared_ptr<PPTModel> pageModel()
{
    auto model = std::make_shared<PPTModel>();
    model->chatroomId = QStringLiteral("42");
    model->sourceId = 7;
    model->messageBody->ossType = 1;
    model->messageBody->fileId = QStringLiteral("f");
    model->messageBody->height = 720.9;
    model->messageBody->width = 1280;
    model->messageBody->cmdSet()->cmdDrawLineArray.append(redLine());
    return model;
}

} // namespace

// Field numbers, float widths and packing are the wire contract with the other members' clients.
TEST(WhiteboardWire, LineGoldenBytes)
{
    // Comparing whole serialised bytes catches a changed field number, type or packing that a
    // round trip through the same schema would miss, because both directions would change
    // together.
    EXPECT_EQ(hexOf(redLine()->obj().SerializeAsString()),
              "0a0372656410021d0000204022100000803f000000400000404000008040");
}

TEST(WhiteboardWire, MessageGoldenBytes)
{
    IMMessage::mMessage wire = pageModel()->obj();
    // The model stamps the current time; fix it to compare bytes.
    wire.set_requesttime(1700000000000);
    // These bytes depend on the values set in pageModel() and redLine(), so a change to either
    // helper needs a new expected string here and, for the line, in the test above.
    EXPECT_EQ(
        hexOf(wire.SerializeAsString()),
        "0a023432121857484954455f424f4152445f445241575f4d4553534147451a2d08011a016640d00548800a6220121e0a"
        "0372656410021d0000204022100000803f0000004000004040000080402080d095ffbc312807");
}

// Parses the client's bytes with a separately generated message type, so agreement here depends on
// the two schemas matching and not on one schema reading back its own output.
TEST(WhiteboardWire, TheSchoolsOwnSchemaReadsTheClientsBytes)
{
    school::wire::mMessage read;
    ASSERT_TRUE(read.ParseFromString(pageModel()->data().toStdString()));
    EXPECT_EQ(read.chatroomid(), "42");
    EXPECT_EQ(read.cmd(), "WHITE_BOARD_DRAW_MESSAGE");
    EXPECT_EQ(read.messagebody().height(), 720);
    // This has to be an ASSERT: with no line present, taking element 0 below would be out of
    // range.
    ASSERT_EQ(read.messagebody().cmdset().cmddrawline_size(), 1);
    const auto &line = read.messagebody().cmdset().cmddrawline(0);
    EXPECT_EQ(line.color(), "red");
    EXPECT_EQ(std::vector<float>(line.line().begin(), line.line().end()), (std::vector<float>{1, 2, 3, 4}));
    // The model stamps the time itself, so the check allows a minute between building the message
    // and reading the clock here.
    EXPECT_GE(read.requesttime(), QDateTime::currentMSecsSinceEpoch() - 60000);
}

TEST(WhiteboardWire, AMessageWithOnlyItsCommandIsNeverEmpty)
{
    // Dropping the body leaves the default command as content. A message that serialised to zero
    // bytes would also give empty Base64, which is why both forms are checked.
    PPTModel model;
    model.messageBody.reset();
    const QByteArray bytes = model.data();
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.toBase64().isEmpty());
}

// Floats are taken in x, y pairs, and each coordinate is cut toward zero. With 10.7, -3.2, 5.0 the
// first two make the point (10, -3), and 5.0 has no partner, so it stays in the wire message for a
// later read.
TEST(WhiteboardModels, ReadsPointsTruncatedAndConsumesThem)
{
    struct Case
    {
        std::vector<float> floats;
        QList<QPointF> points;
        // What must remain in the protobuf message after the read; fromProtobuf changes the
        // message it is given.
        std::vector<float> left;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases{
        {{10.7f, -3.2f, 5.0f}, {QPointF(10, -3)}, {5.0f}},
        {{-0.9f, 0.9f, 2.0f, 3.0f}, {QPointF(0, 0), QPointF(2, 3)}, {}},
        // Points that are not finite are skipped; the others still come through.
        {{nan, 1.0f, 4.0f, inf, 6.5f, 7.5f}, {QPointF(6, 7)}, {}},
        {{1e30f, -1e30f},
         {QPointF(double(std::numeric_limits<qint64>::max()), double(std::numeric_limits<qint64>::min()))},
         {}},
    };
    for (const Case &c : cases) {
        IMMessage::mCmdDrawLine wire;
        for (float f : c.floats)
            wire.add_line(f);
        const auto line = CmdDrawLine::fromProtobuf(&wire);
        EXPECT_EQ(line->lineArray(), c.points);
        // The count must follow the points that were kept, not the number of floats received.
        EXPECT_EQ(line->pointCount(), quint64(c.points.size()));
        EXPECT_EQ(std::vector<float>(wire.line().begin(), wire.line().end()), c.left);
    }
}

// The size is held as a double but sent as int32, so fractions are cut toward zero and large
// values stop at the type's limits: 1e12 becomes the int32 maximum. NaN has no nearest value and
// gives 0, while infinity saturates like any large number.
TEST(WhiteboardModels, WritesPageSizeAsWholeNumbers)
{
    struct Case
    {
        double value;
        qint32 wire;
    };
    const std::vector<Case> cases{
        {720.9, 720},
        {-5.7, -5},
        {1e12, std::numeric_limits<qint32>::max()},
        {-1e12, std::numeric_limits<qint32>::min()},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<qint32>::max()},
    };
    for (const Case &c : cases) {
        MessageBody body;
        // Height and width get the same input so that both conversions are tested by each case.
        body.height = c.value;
        body.width = c.value;
        const IMMessage::mMessageBody wire = body.obj();
        EXPECT_EQ(wire.height(), c.wire) << c.value;
        EXPECT_EQ(wire.width(), c.wire) << c.value;
    }
}

TEST(WhiteboardModels, ReadsTheWireButNotItsTime)
{
    IMMessage::mMessage wire = pageModel()->obj();
    // An old time makes the difference visible: if the reader copied it, requestTime() would
    // return 1000 and fail the checks at the end.
    wire.set_requesttime(1000);
    wire.mutable_messagebody()->mutable_cmdset()->add_cmddrawtext()->set_text("hello");
    const auto model = PPTModel::fromProtobuf(&wire);
    EXPECT_EQ(model->chatroomId, QStringLiteral("42"));
    EXPECT_EQ(model->ppt_cmd, PPTModel::kDrawMessage);
    EXPECT_EQ(model->sourceId, 7);
    EXPECT_TRUE(model->hasMessageBody);
    EXPECT_TRUE(model->messageBody->hasCmdSet);
    // The 720.9 set in the helper was already cut when the message was written, so the fraction
    // cannot come back.
    EXPECT_EQ(model->messageBody->height, 720);
    EXPECT_EQ(model->messageBody->cmdSet()->cmdDrawLineArray.first()->lineArray(),
              (QList<QPointF>{{1, 2}, {3, 4}}));
    EXPECT_EQ(model->messageBody->cmdSet()->cmdDrawTextArray.first()->text, QStringLiteral("hello"));
    EXPECT_GT(model->requestTime(), 1000);
    EXPECT_GE(model->requestTime(), QDateTime::currentMSecsSinceEpoch() - 60000);
}

// A null message still gives a usable model: the body and its command set exist, so callers can
// walk them without null checks, and hasMessageBody tells that none was received. The command is
// empty here, unlike in a default-constructed model.
TEST(WhiteboardModels, FromNothingEverythingIsEmpty)
{
    const auto model = PPTModel::fromProtobuf(nullptr);
    EXPECT_TRUE(model->ppt_cmd.isEmpty());
    ASSERT_TRUE(model->messageBody);
    EXPECT_FALSE(model->hasMessageBody);
    EXPECT_TRUE(model->messageBody->holdsCmdSet());
    EXPECT_TRUE(model->messageBody->cmdSet()->isEmpty());
    // A plain model starts as a page drawing.
    EXPECT_EQ(PPTModel().ppt_cmd, PPTModel::kDrawMessage);
}

// A copied set has its own list but holds the same line objects. Removing an entry from the copy
// leaves the source at two, while recolouring a line through the copy shows in the source as well.
TEST(WhiteboardModels, CopiedSetsShareTheirLines)
{
    CmdSet source;
    source.cmdDrawLineArray = {redLine(), redLine()};
    const auto copy = source.mutableCopy();
    copy->cmdDrawLineArray.removeLast();
    EXPECT_EQ(source.cmdDrawLineArray.size(), 2);
    copy->cmdDrawLineArray.first()->color = QStringLiteral("blue");
    EXPECT_EQ(source.cmdDrawLineArray.first()->color, QStringLiteral("blue"));

    // A copied body gets a set of its own; a copied line a point list of its own.
    MessageBody body;
    body.cmdSet()->cmdDrawLineArray.append(redLine());
    const auto bodyCopy = body.mutableCopy();
    bodyCopy->cmdSet()->cmdDrawLineArray.clear();
    EXPECT_EQ(body.cmdSet()->cmdDrawLineArray.size(), 1);
    const auto lineCopy = redLine()->mutableCopy();
    const auto original = redLine();
    lineCopy->lineArray().append(QPointF(9, 9));
    EXPECT_EQ(original->pointCount(), 2u);
}

// The colour is local state: obj() does not write it, so blue is lost and the model read back has
// the default red.
TEST(WhiteboardModels, TextColourStaysOffTheWire)
{
    CmdDrawText text;
    EXPECT_EQ(text.textColor(), QStringLiteral("red"));
    EXPECT_EQ(text.mutableCopy()->textColor(), QStringLiteral("red"));
    text.setTextColor(QStringLiteral("blue"));
    text.pointX = 1.5;
    text.text = QStringLiteral("你好");
    // The temporary message lives until the end of this full expression, which is long enough for
    // the read, and dereferencing the unique_ptr gives the raw pointer that fromProtobuf takes.
    const auto read = CmdDrawText::fromProtobuf(&*std::make_unique<IMMessage::mCmdDrawText>(text.obj()));
    EXPECT_EQ(read->textColor(), QStringLiteral("red"));
    // Unlike line points, the text position keeps its fraction. 1.5 is exact in binary, so a plain
    // equality check works.
    EXPECT_EQ(read->pointX, 1.5);
    EXPECT_EQ(read->text, QStringLiteral("你好"));
}

// Fields missing from the protobuf form must survive a model-to-model copy. uniID is the exception
// and starts empty in the copy. The body is a new object, yet its lines are still the same shared
// objects.
TEST(WhiteboardModels, CopyAndChangeKeepTheOffWireFields)
{
    auto source = pageModel();
    source->cwtype = 1;
    source->url = QStringLiteral("https://cw/page");
    source->resurl = QStringLiteral("https://cw/res.zip");
    source->coursewareID = QStringLiteral("cw-1");
    source->uniID = QStringLiteral("u");
    const auto copy = source->mutableCopy();
    EXPECT_EQ(copy->url, source->url);
    EXPECT_EQ(copy->coursewareID, source->coursewareID);
    EXPECT_EQ(copy->cwtype, 1);
    EXPECT_TRUE(copy->uniID.isEmpty());
    EXPECT_NE(copy->messageBody, source->messageBody);
    EXPECT_EQ(copy->messageBody->cmdSet()->cmdDrawLineArray.first(),
              source->messageBody->cmdSet()->cmdDrawLineArray.first());

    PPTModel target;
    // A null model must be accepted and leave the target's command as it was.
    target.changeWithModel(nullptr);
    EXPECT_EQ(target.ppt_cmd, PPTModel::kDrawMessage);
    target.changeWithModel(source.get());
    EXPECT_EQ(target.resurl, source->resurl);
    EXPECT_EQ(target.chatroomId, QStringLiteral("42"));
}

TEST(WhiteboardModels, JsonFormShowsTheDrawing)
{
    const QJsonObject json = pageModel()->toJson();
    const QJsonObject body = json.value(QStringLiteral("messageBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("fileId")).toString(), QStringLiteral("f"));
    const QJsonArray lines =
        body.value(QStringLiteral("cmdSet")).toObject().value(QStringLiteral("cmdDrawLineArray")).toArray();
    // The line array sits two objects deep, and a missing key on the way would give an empty
    // array, so this size check also proves that the nesting is right.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().toObject().value(QStringLiteral("pointCount")).toInt(), 2);
}

// Covers loosely typed input: cwtype comes as text and is read as a number, while coursewareID
// comes as a number and must keep all 13 digits as text. With no command or body in the JSON, the
// model keeps its defaults for both.
TEST(WhiteboardModels, MapsTheExtrasOfACoursewareCommand)
{
    const auto model =
        PPTModel::fromJson(QJsonObject{{QStringLiteral("cwtype"), QStringLiteral("1")},
                                       {QStringLiteral("url"), QStringLiteral("https://cw/page")},
                                       {QStringLiteral("resurl"), QStringLiteral("https://cw/res.zip")},
                                       {QStringLiteral("coursewareID"), 1234567890123LL}});
    EXPECT_EQ(model->cwtype, 1);
    EXPECT_EQ(model->url, QStringLiteral("https://cw/page"));
    EXPECT_EQ(model->resurl, QStringLiteral("https://cw/res.zip"));
    EXPECT_EQ(model->coursewareID, QStringLiteral("1234567890123"));
    EXPECT_EQ(model->ppt_cmd, PPTModel::kDrawMessage);
    ASSERT_TRUE(model->messageBody);
}

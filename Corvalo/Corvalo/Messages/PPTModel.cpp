/*
 * Moves a message between wire form, JSON and the model. fromProtobuf() passes the body down to
 * MessageBody, which drains the line points from the wire, and data() goes the other way by
 * serializing the result of obj(). The two JSON methods are not mirror images: toJson() writes the
 * body and a request time, while fromJson() reads neither. Copying goes through changeWithModel(),
 * which gives the target its own body object.
 */
#include "Corvalo/Messages/PPTModel.h"

#include "Corvalo/Models/QVModelJson.h"
#include "IMMessage.pb.h"

#include <QDateTime>
#include <QJsonArray>

#include <string>

std::shared_ptr<PPTModel> PPTModel::fromProtobuf(IMMessage::mMessage *wire)
{
    auto model = std::make_shared<PPTModel>();
    // A new model starts with kDrawMessage; clearing it keeps a missing wire message from passing
    // as a draw command.
    model->ppt_cmd.clear();
    if (!wire) {
        model->messageBody = MessageBody::fromProtobuf(nullptr);
        return model;
    }
    model->chatroomId = QString::fromStdString(wire->chatroomid());
    model->ppt_cmd = QString::fromStdString(wire->cmd());
    model->sourceId = wire->sourceid();
    model->hasMessageBody = wire->has_messagebody();
    // Calling mutable_messagebody() on a message without a body would create one there, so
    // presence is tested first and null yields an empty body model.
    model->messageBody =
        MessageBody::fromProtobuf(wire->has_messagebody() ? wire->mutable_messagebody() : nullptr);
    return model;
}

std::shared_ptr<PPTModel> PPTModel::fromJson(const QJsonObject &json)
{
    using namespace Qt::StringLiterals;
    using QVModelJson::read;
    // Unlike fromProtobuf(), this keeps the constructor's defaults as the starting point, so
    // ppt_cmd begins as kDrawMessage.
    auto model = std::make_shared<PPTModel>();
    read(json, "coursewareID"_L1, model->coursewareID);
    read(json, "cwtype"_L1, model->cwtype);
    read(json, "resurl"_L1, model->resurl);
    read(json, "url"_L1, model->url);
    read(json, "chatroomId"_L1, model->chatroomId);
    read(json, "ppt_cmd"_L1, model->ppt_cmd);
    read(json, "hasMessageBody"_L1, model->hasMessageBody);
    read(json, "sourceId"_L1, model->sourceId);
    read(json, "uniID"_L1, model->uniID);
    return model;
}

qint64 PPTModel::requestTime() const
{
    // The clock is read on each call, so obj() and toJson() on the same model can carry different
    // times.
    return QDateTime::currentMSecsSinceEpoch();
}

IMMessage::mMessage PPTModel::obj() const
{
    IMMessage::mMessage wire;
    wire.set_chatroomid(chatroomId.toStdString());
    wire.set_cmd(ppt_cmd.toStdString());
    wire.set_requesttime(requestTime());
    wire.set_sourceid(qint32(sourceId));
    // A non-null body is sent even when hasMessageBody is false, as in a default-built model; a
    // null one is left off.
    if (messageBody)
        *wire.mutable_messagebody() = messageBody->obj();
    return wire;
}

QByteArray PPTModel::data() const
{
    const std::string bytes = obj().SerializeAsString();
    // The size is passed explicitly because serialized bytes may contain zeros, which would end a
    // plain C string early.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

namespace {

// The colour goes through textColor(), so an unset one is logged as "red" and looks the same as
// one set to red.
QJsonObject textJson(const CmdDrawText &text)
{
    return {
        {QStringLiteral("index"), text.index},           {QStringLiteral("pointX"), text.pointX},
        {QStringLiteral("pointY"), text.pointY},         {QStringLiteral("text"), text.text},
        {QStringLiteral("textColor"), text.textColor()}, {QStringLiteral("textFontSize"), text.textFontSize},
        {QStringLiteral("textHeight"), text.textHeight}, {QStringLiteral("textWidth"), text.textWidth}};
}

QJsonObject lineJson(const CmdDrawLine &line)
{
    QJsonArray points;
    // Each point becomes its own inner array: (3, 4) and (5, 6) give [[3,4],[5,6]] with a
    // pointCount of 2.
    for (const QPointF &point : line.lineArray())
        points.append(QJsonArray{point.x(), point.y()});
    return {{QStringLiteral("color"), line.color},
            {QStringLiteral("index"), line.index},
            {QStringLiteral("lineWidth"), line.lineWidth},
            {QStringLiteral("lineArray"), points},
            {QStringLiteral("pointCount"), qint64(line.pointCount())}};
}

// The body is taken non-const because cmdSet() may have to create a missing set.
QJsonObject bodyJson(MessageBody &body)
{
    QJsonArray texts;
    QJsonArray lines;
    // Null entries become JSON null instead of being skipped as CmdSet::obj() does, so array
    // positions match the model's lists.
    for (const auto &text : body.cmdSet()->cmdDrawTextArray)
        texts.append(text ? QJsonValue(textJson(*text)) : QJsonValue());
    for (const auto &line : body.cmdSet()->cmdDrawLineArray)
        lines.append(line ? QJsonValue(lineJson(*line)) : QJsonValue());
    return {{QStringLiteral("ossType"), body.ossType},
            {QStringLiteral("classroomId"), body.classroomId},
            {QStringLiteral("fileId"), body.fileId},
            {QStringLiteral("fileName"), body.fileName},
            {QStringLiteral("fileDownloadURL"), body.fileDownloadURL},
            {QStringLiteral("fileStoreageURL"), body.fileStoreageURL},
            {QStringLiteral("fontSize"), body.fontSize},
            {QStringLiteral("height"), body.height},
            {QStringLiteral("width"), body.width},
            {QStringLiteral("index"), body.index},
            {QStringLiteral("currentItemName"), body.currentItemName},
            {QStringLiteral("savePath"), body.savePath},
            {QStringLiteral("hasCmdSet"), body.hasCmdSet},
            {QStringLiteral("cmdSet"), QJsonObject{{QStringLiteral("cmdDrawTextArray"), texts},
                                                   {QStringLiteral("cmdDrawLineArray"), lines}}}};
}

} // namespace

QJsonObject PPTModel::toJson() const
{
    QJsonObject json{{QStringLiteral("coursewareID"), coursewareID},
                     {QStringLiteral("cwtype"), cwtype},
                     {QStringLiteral("resurl"), resurl},
                     {QStringLiteral("url"), url},
                     {QStringLiteral("chatroomId"), chatroomId},
                     {QStringLiteral("ppt_cmd"), ppt_cmd},
                     {QStringLiteral("hasMessageBody"), hasMessageBody},
                     {QStringLiteral("requestTime"), requestTime()},
                     {QStringLiteral("sourceId"), sourceId},
                     {QStringLiteral("uniID"), uniID}};
    if (messageBody) {
        // The log form must not create a command set in the model itself.
        MessageBody view = *messageBody;
        // The copy is shallow: an existing set is shared with the model and merely read, while a
        // missing one is created in the view and vanishes with it.
        json.insert(QStringLiteral("messageBody"), bodyJson(view));
    }
    return json;
}

std::shared_ptr<PPTModel> PPTModel::mutableCopy() const
{
    // Filling a default model through changeWithModel() keeps one list of copied fields for both
    // methods.
    auto copy = std::make_shared<PPTModel>();
    copy->changeWithModel(this);
    return copy;
}

PPTModel &PPTModel::changeWithModel(const PPTModel *model)
{
    // Null or the model itself leaves all fields as they are.
    if (!model || model == this)
        return *this;
    coursewareID = model->coursewareID;
    cwtype = model->cwtype;
    resurl = model->resurl;
    url = model->url;
    chatroomId = model->chatroomId;
    ppt_cmd = model->ppt_cmd;
    // The body is duplicated so that later changes to its fields or lists stay in one model,
    // though the text and line objects remain shared. A null body is passed on as null, replacing
    // the one held here.
    messageBody = model->messageBody ? model->messageBody->mutableCopy() : nullptr;
    hasMessageBody = model->hasMessageBody;
    sourceId = model->sourceId;
    return *this;
}

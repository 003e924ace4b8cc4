// The receive path of both socket links into the models: frame bytes in, commands, chat messages,
// quizzes, presence and whiteboard messages out to the listeners.
#include "FuzzSupport.h"

#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVFrameCodec.h"
#include "Foundation/NSData/NSData+WJBase64.h"
#include "QVLog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <google/protobuf/stubs/logging.h>

namespace {

// The input's first byte: which link, which courseware is on show, and whether the rest is a whole
// stream or the protobuf bytes of one whiteboard message.
enum Mode : uint8_t {
    MessagingStream = 0,
    WhiteboardStream = 1,
    WhiteboardProtobuf = 2,
};

qint64 g_pptType = 1;

QVLinkEnvironment linkEnvironment()
{
    QVLinkEnvironment environment;
    // Nowhere to connect: sends go nowhere.
    environment.endpoint = [] { return std::optional<QVLinkEndpoint>(); };
    environment.profile = [] {
        QVLinkProfile profile;
        profile.openID = QStringLiteral("42");
        profile.channelID = QStringLiteral("77");
        profile.realName = QStringLiteral("学生");
        profile.teacherOpenID = QStringLiteral("7");
        profile.userRole = QStringLiteral("2");
        profile.pptType = g_pptType;
        return profile;
    };
    environment.password = [] { return std::optional<qint64>(135790); };
    environment.cpuUsage = [] { return 0.0; };
    environment.maxFrameLength = 1u << 20;
    return environment;
}

class Messaging : public IMManager
{
public:
    Messaging() : IMManager(linkEnvironment()) {}
    using IMManager::socketDidReadData;
};

class Whiteboard : public PPTManager
{
public:
    explicit Whiteboard(IMManager &messaging) : PPTManager(linkEnvironment(), messaging) {}
    using PPTManager::socketDidReadData;
};

// Uses every model it is given, the way the classroom does.
class Listener : public IMManagerDelegate, public PPTManagerDelegate
{
public:
    void universalCommandModel(const std::shared_ptr<QVCommandModel> &m) override
    {
        touch(m->notifyTypeString());
    }
    void universalCommandReceiptModel(const std::shared_ptr<QVCommandModel> &m) override { touch(m->target); }
    void universalMessageModel(const std::shared_ptr<QVMessageModel> &m) override
    {
        touch(m->content ? m->content->body : m->from);
    }
    void testPaperWithModel(const std::shared_ptr<TestPaperModel> &m, qint64) override
    {
        touch(m->questionID);
    }
    void quickAnswerWithModel(const std::shared_ptr<TestPaperModel> &m, qint64) override
    {
        touch(m->selectedOptionID);
    }
    void onlineOrOffline(const QJsonObject &data, bool) override { touch(QString::number(data.size())); }
    void universalPPTModel(const std::shared_ptr<PPTModel> &m) override
    {
        // Back to the wire and to JSON, as the link does when it keeps and forwards a message.
        touch(QString::fromUtf8(QJsonDocument(m->toJson()).toJson()));
        touch(QString::number(m->data().size()));
    }

    WJ::ListenerToken token;

private:
    void touch(const QString &text) { m_seen += text.size(); }
    qsizetype m_seen = 0;
};

struct Links
{
    Messaging messaging;
    Whiteboard whiteboard{messaging};
    Listener listener;

    Links()
    {
        messaging.addMultiDelegate(&listener, listener.token);
        whiteboard.addMultiDelegate(&listener, listener.token);
    }
};

Links *g_links = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    // Every log statement formats its arguments, the masking included; no sink writes them.
    QVLog::logLevelAll();
    // Protobuf's own lines on every malformed message would only slow the run.
    google::protobuf::SetLogHandler(nullptr);
    g_links = new Links;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 3;
    g_pptType = (data[0] & 0x80) ? 3 : 1;
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    switch (mode) {
    case MessagingStream:
        g_links->messaging.socketDidReadData(0, rest);
        break;
    case WhiteboardStream:
        g_links->whiteboard.socketDidReadData(0, rest);
        break;
    case WhiteboardProtobuf: {
        const QJsonObject message{
            {QStringLiteral("command"), 11},
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("from"), QStringLiteral("7")},
                         {QStringLiteral("content"), WJ::wj_base64EncodedString(rest).value_or(QString())}}}};
        const auto frame = QVFrame::buildTLVWithMessage(
            QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)), 11);
        if (frame)
            g_links->whiteboard.socketDidReadData(0, *frame);
        break;
    }
    }
    // What the links queued for the main thread runs now, as the event loop would run it.
    QCoreApplication::sendPostedEvents();
    return 0;
}

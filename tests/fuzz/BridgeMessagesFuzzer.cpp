// The bridge's message batches: the JSON list text a page's queue hands to native code, with calls
// to handlers and answers to native calls.
#include "FuzzSupport.h"

#include "WebJSBridgeBase.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Keeps what the core would run in the page.
class Page : public WebJSBridgeBaseDelegate
{
public:
    std::optional<QString> _evaluateJavascript(const QString &javascriptCommand) override
    {
        m_scripts += javascriptCommand.size();
        return std::nullopt;
    }

private:
    qsizetype m_scripts = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Page page;
    WebJSBridgeBase bridge;
    bridge.setDelegate(&page);
    bridge.injectJavascriptFile();
    // Handlers the pages call, answering at once, later, twice or not at all.
    bridge.messageHandlers().insert(QStringLiteral("getUserInfo"), [](const auto &data, const auto &respond) {
        respond(QJsonObject{{QStringLiteral("echo"), data.value_or(QJsonValue())}});
    });
    bridge.messageHandlers().insert(QStringLiteral("twice"), [](const auto &, const auto &respond) {
        respond(QJsonValue(1));
        respond(std::nullopt);
    });
    bridge.messageHandlers().insert(QStringLiteral("silent"), [](const auto &, const auto &) {});
    // Native calls waiting for the page's answers "objc_cb_1" and "objc_cb_2".
    int answers = 0;
    bridge.sendData(
        QJsonValue(QStringLiteral("hello")), [&answers](const auto &) { ++answers; },
        QStringLiteral("pageHandler"));
    bridge.sendData(
        std::nullopt, [&answers](const auto &) { ++answers; }, std::nullopt);
    bridge.flushMessageQueue(QString::fromUtf8(fuzz::bytes(data, size)));
    if (answers > 2)
        fuzz::fail("a native callback answered more than once");
    return 0;
}

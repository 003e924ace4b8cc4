/*
 * Links a page to the core through a QWebChannel: the constructor registers this object and adds
 * the page's script, both in one separate script world. A property write from the page enters
 * post() or bridgeLoaded(), and deliverLater() carries the request to the core in a later turn of
 * the event loop. The destructor takes both the channel and the script off again, provided the
 * page still exists.
 */
#include "WKMessageChannel.h"

#include "QVJBPageScripts.h"
#include "WebJSBridgeBase.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace {

const QString scriptName = u"BridgeChannel_JS"_s;
// A world of its own: page scripts run in the main world and cannot see into it.
constexpr quint32 channelWorld = QWebEngineScript::ApplicationWorld;

} // namespace

std::unique_ptr<WKMessageChannel> WKMessageChannel::attach(QWebEnginePage *page, WebJSBridgeBase *core)
{
    if (!page || page->webChannel())
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<WKMessageChannel>(new WKMessageChannel(page, core));
}

WKMessageChannel::WKMessageChannel(QWebEnginePage *page, WebJSBridgeBase *core)
    : m_page(page), m_core(core), m_channel(std::make_unique<QWebChannel>())
{
    // Only the bridge's script world sees the channel and, through it, this object's batch property.
    m_channel->registerObject(u"jsBridge"_s, this);
    page->setWebChannel(m_channel.get(), channelWorld);
    QWebEngineScript script;
    script.setName(scriptName);
    script.setSourceCode(BridgeChannel_JS());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // This must be the world given to setWebChannel(), or the script would not find the channel's
    // transport.
    script.setWorldId(channelWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

WKMessageChannel::~WKMessageChannel()
{
    m_channel->deregisterObject(this);
    if (!m_page)
        return;
    // Another channel may have been set since; that one is left in place.
    if (m_page->webChannel() == m_channel.get())
        m_page->setWebChannel(nullptr);
    for (const QWebEngineScript &script : m_page->scripts().find(scriptName))
        m_page->scripts().remove(script);
}

void WKMessageChannel::post(const QString &batch)
{
    // The batch is captured by value, because the reference is no longer valid when the task runs.
    deliverLater([batch](WebJSBridgeBase &core) { core.flushMessageQueue(batch); });
}

void WKMessageChannel::bridgeLoaded(bool)
{
    deliverLater([](WebJSBridgeBase &core) { core.injectJavascriptFile(); });
}

void WKMessageChannel::deliverLater(std::function<void(WebJSBridgeBase &)> task)
{
    // With this object as context, Qt drops a waiting call once the object is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, task = std::move(task)] {
            if (m_core)
                task(*m_core);
        },
        Qt::QueuedConnection);
}

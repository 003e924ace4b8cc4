/*
 * Gives the tests a page with a bridge on it, a small HTTP server to load it from, and waits that
 * keep the event loop running. BridgedPage ties these together: load() serves a page and waits
 * until it has finished, and evaluate() turns an asynchronous script result into a return value.
 * Both go through waitFor(), and the server's replies are sent from the same event loop, so a wait
 * that did not process events would never end well.
 */
#include "WebEngineSupport.h"

#include "QVJBPageScripts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QWebEngineNavigationRequest>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition comes before the clock, so one that already holds succeeds whatever the
    // timeout.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

LoopbackServer::LoopbackServer(const QHostAddress &address)
{
    // No port is given, so the system picks a free one and url() reads it back.
    m_server.listen(address);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

void LoopbackServer::serve(const QString &path, const QString &html)
{
    m_pages.insert(path, html.toUtf8());
}

QUrl LoopbackServer::url(const QString &path) const
{
    return QUrl(
        u"http://%1:%2%3"_s.arg(m_server.serverAddress().toString()).arg(m_server.serverPort()).arg(path));
}

void LoopbackServer::answer(QTcpSocket *socket)
{
    const QByteArray request = socket->readAll();
    if (!request.startsWith("GET "))
        return;
    // The path runs from index 4 to the next space: in "GET /page.html HTTP/1.1" that space is at
    // 14, which leaves 10 characters.
    const QString path = QString::fromLatin1(request.mid(4, request.indexOf(' ', 4) - 4));
    // Noted before the lookup, so paths that get a 404 are listed too.
    m_requestedPaths.append(path);
    const auto page = m_pages.constFind(path);
    const QByteArray body = page != m_pages.constEnd() ? page.value() : QByteArray("not here");
    const QByteArray status = page != m_pages.constEnd() ? "200 OK" : "404 Not Found";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void ConsolePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                           int lineNumber, const QString &)
{
    consoleLines.append(u"%1 (line %2)"_s.arg(message).arg(lineNumber));
}

BridgeScriptCounter::BridgeScriptCounter(WKJSBridge &bridge) : m_bridge(&bridge)
{
    // Scripts now come here instead of going straight to the bridge, so each has to be handed on
    // below or it would not run.
    bridge.base()->setDelegate(this);
}

std::optional<QString> BridgeScriptCounter::_evaluateJavascript(const QString &javascriptCommand)
{
    if (javascriptCommand == Bridge_JS())
        ++runs;
    return m_bridge ? m_bridge->_evaluateJavascript(javascriptCommand) : std::nullopt;
}

BridgedPage::BridgedPage(bool withSetupScript) : page(new ConsolePage(&view))
{
    view.setPage(page);
    page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // Inserted before the bridge is made, so it comes ahead of any script the bridge adds.
    if (withSetupScript)
        page->scripts().insert(SteupBridge_UserScript());
    bridge = WKJSBridge::bridgeForWebView(&view);
    // Only watches: the request is neither accepted nor rejected here.
    QObject::connect(page, &QWebEnginePage::navigationRequested, page,
                     [this](QWebEngineNavigationRequest &request) {
                         if (WebJSBridgeBase::isQVJSBridgeURL(request.url()))
                             m_signalHosts.append(request.url().host());
                     });
}

bool BridgedPage::load(const QString &headScript)
{
    // The script is put in as it is, so a closing script tag inside it would end it early.
    server.serve(u"/page.html"_s, u"<!DOCTYPE html><html><head><script>"_s + headScript +
                                      u"</script></head><body>page</body></html>"_s);
    bool finished = false;
    bool succeeded = false;
    const QMetaObject::Connection connection =
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool ok) {
            finished = true;
            succeeded = ok;
        });
    page->load(server.url(u"/page.html"_s));
    const bool loaded = waitFor([&] { return finished; });
    // The slot writes to locals of this call, so it must be gone before they are, also after a
    // timeout.
    QObject::disconnect(connection);
    return loaded && succeeded;
}

QVariant BridgedPage::evaluate(const QString &script)
{
    // Shared: a result that comes after the wait has given up must not write into this frame.
    const auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, QWebEngineScript::MainWorld,
                        [result](const QVariant &value) { *result = value; });
    waitFor([&] { return result->has_value(); });
    // After a timeout this is an invalid QVariant.
    return result->value_or(QVariant());
}

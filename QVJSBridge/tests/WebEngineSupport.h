// A web page with the bridge's set-up script, served from loopback, for tests on a real Qt WebEngine.
#pragma once

#include "WKJSBridge.h"

#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>

/// Spins the event loop until the condition holds; false after the timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000);

/// A small HTTP server on a loopback address (127.0.0.1 unless given) that serves fixed pages and
/// records every path asked for.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackServer(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));

    void serve(const QString &path, const QString &html);
    QUrl url(const QString &path) const;
    QStringList requestedPaths() const { return m_requestedPaths; }

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QStringList m_requestedPaths;
};

/// Keeps the page's console lines, which tell why a page script failed.
class ConsolePage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList consoleLines;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
};

/// Stands between a bridge's core and its binding and counts the runs of the bridge script.
class BridgeScriptCounter : public WebJSBridgeBaseDelegate
{
public:
    explicit BridgeScriptCounter(WKJSBridge &bridge);
    std::optional<QString> _evaluateJavascript(const QString &javascriptCommand) override;

    int runs = 0;

private:
    QPointer<WKJSBridge> m_bridge;
};

/// A view whose page carries the set-up script and a bridge, and a loopback server for its pages.
class BridgedPage
{
public:
    explicit BridgedPage(bool withSetupScript = true);

    /// Loads a page of the given head scripts and waits until it has loaded.
    bool load(const QString &headScript);
    /// Runs a script and waits for its result.
    QVariant evaluate(const QString &script);
    /// Hosts of the bridge signal navigations the page has started so far.
    QStringList signalHosts() const { return m_signalHosts; }

    LoopbackServer server;
    QWebEngineView view;
    ConsolePage *page;
    std::unique_ptr<WKJSBridge> bridge;

private:
    QStringList m_signalHosts;
};

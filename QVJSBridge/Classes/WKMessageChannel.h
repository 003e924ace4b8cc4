// The page-to-native road without navigations: a web channel in a script world of its own in the
// page's main frame. The bridge script hands its queue to that world with a DOM event, and the whole
// batch travels in one message; the set-up script asks for the bridge script the same way. Page
// scripts and frames other than the main frame cannot reach it.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWebChannel;
class QWebEnginePage;
class WebJSBridgeBase;

class WKMessageChannel : public QObject
{
    Q_OBJECT
    // The page's end writes each batch to this property: a property write is a message that the
    // channel does not answer, while a method call would send a reply back to the page.
    Q_PROPERTY(QString batch READ batch WRITE post NOTIFY unchanged)
    // The set-up script writes it to ask for the bridge script.
    Q_PROPERTY(bool loaded READ loaded WRITE bridgeLoaded NOTIFY unchanged)
public:
    // Main thread.
    /// Sets the channel and its page script up for the page's next documents. Nothing when the page
    /// has a web channel already: its documents then signal with navigations.
    static std::unique_ptr<WKMessageChannel> attach(QWebEnginePage *page, WebJSBridgeBase *core);
    /// Takes the channel and its script off the page.
    ~WKMessageChannel() override;

    /// Takes the batch's JSON list text from the page's end. The core gets it from the event loop, so
    /// that a handler may release the bridge and this channel with it.
    void post(const QString &batch);
    /// Always empty: batches are not kept.
    QString batch() const { return {}; }
    /// Has the core run the bridge script, from the event loop like batches. The value is not read.
    void bridgeLoaded(bool);
    /// Always false: every request counts.
    bool loaded() const { return false; }

signals:
    /// Never emitted: the channel asks every property for a change signal, and these have no value
    /// of their own to change.
    void unchanged();

private:
    WKMessageChannel(QWebEnginePage *page, WebJSBridgeBase *core);

    /// Runs the task on the core from the event loop, unless the core has gone by then.
    void deliverLater(std::function<void(WebJSBridgeBase &)> task);

    QPointer<QWebEnginePage> m_page;
    QPointer<WebJSBridgeBase> m_core;
    std::unique_ptr<QWebChannel> m_channel;
};

// The page-to-native road without navigations: a web channel in a script world of its own in the
// page's main frame. The bridge script hands its queue to that world with a DOM event, and the whole
// batch travels in one message. Page scripts and frames other than the main frame cannot reach it.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWebChannel;
class QWebEnginePage;
class WebJSBridgeBase;

class WKMessageChannel : public QObject
{
    Q_OBJECT
    // The page's end writes each batch to this property: a property write is a message that the
    // channel does not answer, while a method call would send a reply back to the page.
    Q_PROPERTY(QString batch READ batch WRITE post NOTIFY batchChanged)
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

signals:
    /// Never emitted: the channel asks every property for a change signal, and this one has no value
    /// of its own to change.
    void batchChanged();

private:
    WKMessageChannel(QWebEnginePage *page, WebJSBridgeBase *core);

    QPointer<QWebEnginePage> m_page;
    QPointer<WebJSBridgeBase> m_core;
    std::unique_ptr<QWebChannel> m_channel;
};

// Incoming chat: sizes every message for its row, keeps the chat at no more than 1,000 rows,
// replaces the local copy of an image being sent by the server's echo, and keeps the list at the
// newest row unless the user is reading older ones. Widget-free; the side list panel is its
// delegate for what the list on screen shows.
//
// The classroom's relay hands it every universalMessageModel call of IMManager (from the link's
// thread, or the main thread for the local copy of an image).
#pragma once

#include "Corvalo/Models/QVMessageModel.h"

#include <QObject>

#include <functional>
#include <memory>

class QVApp;
class QVImageLoader;
class QVSideListModel;

// Main thread. What incoming chat asks of the list on screen.
class QVIncomingChatDelegate
{
public:
    virtual ~QVIncomingChatDelegate() = default;
    // The highest row number shown on screen; 0 when none.
    virtual qsizetype lastVisibleChatRow() = 0;
    virtual void scrollChatToLastRow() = 0;
    virtual void showNewsButton() = 0;
};

class QVIncomingChat : public QObject
{
    Q_OBJECT

public:
    // The public address of uploaded files, read when an image arrives.
    using FileSite = std::function<QString()>;

    // Main thread. The rows live in the model (over QVApp's messageList); images are prefetched
    // through the loader.
    QVIncomingChat(QVApp &app, QVSideListModel &rows, QVImageLoader &loader, FileSite fileSite,
                   QObject *parent = nullptr);

    // Main thread.
    void setDelegate(QVIncomingChatDelegate *delegate) { m_delegate = delegate; }

    // Any thread. A message with a blank body is dropped; the rest is sized on the main thread
    // (text layout lives there) and added in arrival order, an image once its prefetch has ended.
    void universalMessageModel(const std::shared_ptr<QVMessageModel> &message);
    // Any thread; the change is made on the main thread.
    void updateMessageModel(const std::shared_ptr<QVMessageModel> &message);

private:
    // Main thread.
    void sizeMessage(const std::shared_ptr<QVMessageModel> &message);
    void prefetchImage(const std::shared_ptr<QVMessageModel> &message);
    void applyMessage(const std::shared_ptr<QVMessageModel> &message);
    bool replacePendingImage(const std::shared_ptr<QVMessageModel> &message);
    void dropOldestRow();

    QVApp &m_app;
    QVSideListModel &m_rows;
    QVImageLoader &m_loader;
    FileSite m_fileSite;
    QVIncomingChatDelegate *m_delegate = nullptr;
};

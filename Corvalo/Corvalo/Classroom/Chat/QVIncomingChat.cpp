/*
 * Moves each incoming message through sizing to the row model, then decides whether the list
 * scrolls or the news button appears. Text and emoji are sized at once; an image waits for its
 * bytes. The paths meet in applyMessage(), which alone changes the rows and keeps the app's set of
 * uploading row numbers in step with them.
 */
#include "Corvalo/Classroom/Chat/QVIncomingChat.h"

#include "Corvalo/Classroom/Chat/QVChatImages.h"
#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QVIncomingChat::QVIncomingChat(QVApp &app, QVSideListModel &rows, QVImageLoader &loader, FileSite fileSite,
                               QObject *parent)
    : QObject(parent), m_app(app), m_rows(rows), m_loader(loader), m_fileSite(std::move(fileSite))
{}

void QVIncomingChat::universalMessageModel(const std::shared_ptr<QVMessageModel> &message)
{
    if (!message || !message->content || WJ::wj_isEmpty(message->content->body))
        return;
    // A call from this object's own thread runs at once, and one from another thread is queued to
    // it.
    QMetaObject::invokeMethod(
        this, [this, message] { sizeMessage(message); }, Qt::AutoConnection);
}

void QVIncomingChat::sizeMessage(const std::shared_ptr<QVMessageModel> &message)
{
    switch (message->msgType) {
    case QVWire::ImageMsg:
        prefetchImage(message);
        // The image is applied by the loader's callback, so text that arrives meanwhile can take
        // an earlier row.
        return;
    case QVWire::EmojiMsg:
        message->bodySize = QVChatLayout::emojiBodySize();
        break;
    default:
        message->bodySize = QVChatLayout::textBodySize(message->content->body);
        break;
    }
    applyMessage(message);
}

void QVIncomingChat::prefetchImage(const std::shared_ptr<QVMessageModel> &message)
{
    const QString address = QVChatImages::imageAddress(m_fileSite(), message->content->body);
    if (address.isEmpty()) {
        // Only relative storage keys name pictures; anything else is not fetched.
        QVLogWarn("chat image refused, not a storage key: {}", message->content->body);
        // A refused image still gets its row, with size zero, as does one whose bytes are missing
        // or unreadable.
        message->bodySize = {0, 0};
        applyMessage(message);
        return;
    }
    m_loader.loadData(QUrl(address), this, [this, message](const std::optional<QByteArray> &bytes) {
        const auto size = bytes ? QVPictureDecoder::pictureSize(*bytes) : std::nullopt;
        message->bodySize = size ? QVChatLayout::imageBodySize(QSizeF(*size)) : QSizeF(0, 0);
        applyMessage(message);
    });
}

void QVIncomingChat::updateMessageModel(const std::shared_ptr<QVMessageModel> &message)
{
    if (!message)
        return;
    // The call is queued even from the main thread, so the caller returns before the rows change.
    QMetaObject::invokeMethod(
        this, [this, message] { applyMessage(message); }, Qt::QueuedConnection);
}

bool QVIncomingChat::replacePendingImage(const std::shared_ptr<QVMessageModel> &message)
{
    const QString body = message->content ? message->content->body : QString();
    for (const qint64 row : QList<qint64>(m_app.uploadingRows())) {
        const auto pending = m_rows.chatRow(row);
        // The echo is matched by its body alone. Each call replaces one row, so two pending images
        // with the same body need two echoes.
        if (pending && pending->content && pending->content->body == body) {
            m_rows.replaceChatRow(row, message);
            m_app.removeUploadingRow(row);
            return true;
        }
    }
    return false;
}

void QVIncomingChat::dropOldestRow()
{
    // The pending rows move up with the rows; the one that goes leaves the set.
    const QList<qint64> pending = m_app.uploadingRows();
    // All numbers are removed before any is added, so a shifted number cannot clash with one still
    // to be handled. Pending rows 0, 3 and 7 become 2 and 6, since row 0 is the one being dropped.
    for (const qint64 row : pending)
        m_app.removeUploadingRow(row);
    for (const qint64 row : pending) {
        if (row > 0)
            m_app.addUploadingRow(row - 1);
    }
    m_rows.removeOldestChatRow();
}

void QVIncomingChat::applyMessage(const std::shared_ptr<QVMessageModel> &message)
{
    // Every change of the rows goes through here, one queued block at a time, on the main thread.
    if (replacePendingImage(message))
        return;
    m_rows.appendChatRow(message);
    // One message adds one row, so dropping a single row is enough to return to the limit.
    if (m_rows.chatRowCount() > QVChatLayout::kMaxChatRows)
        dropOldestRow();
    if (m_rows.listType() != 0 || !m_delegate)
        return;
    const qsizetype lastVisible = m_delegate->lastVisibleChatRow();
    // The count already includes the new row. With 100 rows the new one is 99 and the former last
    // is 98: a reader at 98 or beyond is scrolled down, one at 97 gets the button. With no visible
    // row, or for the user's own message, the list scrolls.
    if (lastVisible != 0 && lastVisible < m_rows.chatRowCount() - 2 && message->from != m_app.openID()) {
        QVLogInfo("下方有新消息！");
        m_delegate->showNewsButton();
        return;
    }
    m_delegate->scrollChatToLastRow();
}

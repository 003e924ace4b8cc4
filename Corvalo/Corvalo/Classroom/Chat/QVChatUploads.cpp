/*
 * Takes each picture from the loader through a decoding check to the storage, then sends the image
 * message with the key the storage answered. The state and fraction per key live in one hash, and
 * changed() tells listeners to read them again. An entry is never removed, so a key starts once,
 * even if its upload failed.
 */
#include "Corvalo/Classroom/Chat/QVChatUploads.h"

#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "QVLog.h"

#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
constexpr double kStartProgress = 0.05;
} // namespace

QVChatUploads::QVChatUploads(QVChatServices &services, QVImageLoader &loader, QObject *parent)
    : QObject(parent), m_services(services), m_loader(loader)
{}

QVChatUploads::State QVChatUploads::state(const QString &key) const
{
    // An unknown key gives a default Upload, so the state is None and the hash does not grow.
    return m_uploads.value(key).state;
}

double QVChatUploads::progress(const QString &key) const
{
    return m_uploads.value(key).progress;
}

void QVChatUploads::ensureStarted(const QString &key, const QString &address)
{
    if (key.isEmpty() || m_uploads.contains(key))
        return;
    // The entry goes in before the signal and the load, so a listener that calls ensureStarted()
    // again from changed() finds the key and starts nothing.
    m_uploads.insert(key, {State::Uploading, kStartProgress});
    emit changed(key);
    // The sending side stored the picture under its address before the local row was made.
    m_loader.loadData(QUrl(address), this, [this, key](const std::optional<QByteArray> &bytes) {
        // Missing bytes become an empty array, which begin() turns into a failure, so the entry
        // does not stay at Uploading.
        begin(key, bytes.value_or(QByteArray()));
    });
}

void QVChatUploads::begin(const QString &key, const QByteArray &data)
{
    if (QVPictureDecoder::decode(data).isNull()) {
        QVLogError("chat image not uploaded, no picture in {} bytes: {}", data.size(), key);
        finish(key, State::Failed);
        return;
    }
    // The upload callbacks may run after this object is gone, so each checks the guarded pointer
    // before it touches a member.
    QPointer<QVChatUploads> self(this);
    m_services.uploadFile(
        data, key,
        [self, key](double fraction) {
            // A late progress report must not alter an upload that has already ended as Sent or
            // Failed.
            if (!self || self->state(key) != State::Uploading)
                return;
            self->m_uploads[key].progress = fraction;
            emit self->changed(key);
        },
        [self, key](const QJsonObject &answer) {
            if (!self)
                return;
            const QString stored = answer.value(u"key"_s).toString();
            if (stored.isEmpty()) {
                QVLogError("chat image stored without a key: {}", key);
                self->finish(key, State::Failed);
                return;
            }
            self->m_services.sendMessage(stored, QVWire::ImageMsg);
            // No signal is needed here: finish() emits changed() once both the fraction and the
            // state are final.
            self->m_uploads[key].progress = 1;
            self->finish(key, State::Sent);
        },
        [self, key] {
            if (self)
                self->finish(key, State::Failed);
        });
}

void QVChatUploads::finish(const QString &key, State state)
{
    m_uploads[key].state = state;
    emit changed(key);
}

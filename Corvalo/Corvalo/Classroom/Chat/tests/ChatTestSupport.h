// Shared pieces of the chat tests: a QVApp and image cache of their own, services that record what
// the panels ask for, messages and members made in one line, and waiting on the event loop.
#pragma once

#include "Corvalo/Classroom/Chat/QVChatImages.h"
#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"
#include "Corvalo/Models/QVMessageModel.h"
#include "Foundation/NSData/NSData+WJHash.h"
#include "PictureFixtures.h"
#include "QVAppFixture.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QtEndian>
#include <QTest>

#include <functional>

namespace chattest {

using namespace Qt::StringLiterals;

inline const QString kFileSite = u"https://files.test"_s;

// Records every request; an upload answers when the test says so.
class FakeServices : public QVChatServices
{
public:
    struct Sent
    {
        QString body;
        qint64 msgType = 0;
        bool uploaded = true;
    };
    struct Upload
    {
        QByteArray data;
        QString key;
        std::function<void(double)> progress;
        std::function<void(const QJsonObject &)> success;
        std::function<void()> failure;
    };
    struct Command
    {
        qint64 notifyType = 0;
        QString target;
        QJsonObject extras;
    };

    void sendMessage(const QString &body, qint64 msgType, bool uploaded = true) override
    {
        sent.append({body, msgType, uploaded});
        if (onSend)
            onSend(sent.last());
    }
    void uploadFile(const QByteArray &data, const QString &key, std::function<void(double)> progress,
                    std::function<void(const QJsonObject &)> success, std::function<void()> failure) override
    {
        uploads.append({data, key, progress, success, failure});
    }
    void startCapture() override { ++captures; }
    void sendClassroomCMD(qint64 notifyType, const QString &target, const QJsonObject &extras) override
    {
        commands.append({notifyType, target, extras});
    }

    QList<Sent> sent;
    QList<Upload> uploads;
    QList<Command> commands;
    int captures = 0;
    std::function<void(const Sent &)> onSend;
};

inline std::shared_ptr<QVMessageModel> message(qint64 type, const QString &body, QSizeF size = {100, 20},
                                               const QString &id = u"m"_s, const QString &name = u"小红"_s)
{
    auto m = std::make_shared<QVMessageModel>();
    m->msgType = type;
    m->content = std::make_shared<QVMessageContentModel>();
    m->content->body = body;
    m->content->name = name;
    m->content->userRole = u"2"_s;
    m->bodySize = size;
    m->message_id = id;
    m->from = u"5550001"_s;
    return m;
}

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray pngBytes(int width, int height, QColor colour = QColor(0x3c, 0x8c, 0xe6))
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return encoded(image, "PNG");
}

// The same picture with its header rewritten to declare another size; the data stays tiny.
inline QByteArray pngDeclaring(int width, int height)
{
    QByteArray bytes = pngBytes(4, 3);
    // IHDR follows the 8-byte signature: length, type, width, height, ..., CRC over type and data.
    qToBigEndian<quint32>(quint32(width), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(height), bytes.data() + 20);
    qToBigEndian<quint32>(WJ::wj_crc32(bytes.sliced(12, 17)), bytes.data() + 29);
    return bytes;
}

inline QByteArray jpegDeclaring(int width, int height)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes = encoded(image, "JPEG");
    // The frame header: FFC0, length, precision, height, width.
    const qsizetype frame = bytes.indexOf(QByteArrayView("\xFF\xC0", 2));
    qToBigEndian<quint16>(quint16(height), bytes.data() + frame + 5);
    qToBigEndian<quint16>(quint16(width), bytes.data() + frame + 7);
    return bytes;
}

// A one-pixel GIF.
inline QByteArray gifBytes()
{
    return QByteArray::fromHex(
        "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
}

inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// The shared picture fixtures, as the chat tests name them.
using picturetest::settlePictureDecoding;
using picturetest::svgBytes;

// A QVApp, an image cache and recording services for each test.
class ChatTest : public QVAppTest
{
protected:
    QVImageLoader &loader()
    {
        if (!m_loader)
            m_loader = std::make_unique<QVImageLoader>(m_dir.filePath(u"Caches/QVImageCache"_s));
        return *m_loader;
    }
    static QString fileSite() { return kFileSite; }
    static QString address(const QString &key) { return kFileSite + u'/' + key; }

    QVMember addMember(QVMemberList &list, const QString &openID, const QString &name, quint64 ranking = 0)
    {
        auto m = std::make_shared<QVChannelUserModel>();
        m->openID = openID;
        m->setRealName(name);
        m->userRole = u"2"_s;
        m->ranking = ranking;
        list.withLock([&](QList<QVMember> &users) { users.append(m); });
        return m;
    }

    FakeServices services;
    std::unique_ptr<QVImageLoader> m_loader;
};

} // namespace chattest

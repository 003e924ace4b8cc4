// What the chat panels need of the classroom's services: sending chat messages on the messaging
// link, uploading a picture to the object storage, starting a screen snip. The classroom hands
// QVChatLinkServices (IMManager, QVNetwork and its snip seam) to the panels; tests give fakes.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class IMManager;

// Main thread.
class QVChatServices
{
public:
    virtual ~QVChatServices() = default;
    // IMManager's sendMessage: with uploaded false an image only comes back as a local row.
    virtual void sendMessage(const QString &body, qint64 msgType, bool uploaded = true) = 0;
    // Exactly one of success (the storage answer) and failure is called, on the main thread;
    // progress gets the fraction sent.
    virtual void uploadFile(const QByteArray &data, const QString &key, std::function<void(double)> progress,
                            std::function<void(const QJsonObject &)> success,
                            std::function<void()> failure) = 0;
    // The snip library's SnipManager startCapture; its end arrives as "kNotifyCaptureEnd".
    virtual void startCapture() = 0;
    // IMManager's sendClassroomCMD to every member.
    virtual void sendClassroomCMD(qint64 notifyType, const QString &target, const QJsonObject &extras) = 0;
};

// The services of a running classroom.
class QVChatLinkServices : public QVChatServices
{
public:
    using StartCapture = std::function<void()>;
    // startCapture is QVApp's snipManager's startCapture, given by whoever holds the snip library.
    QVChatLinkServices(IMManager &link, StartCapture startCapture);

    void sendMessage(const QString &body, qint64 msgType, bool uploaded = true) override;
    void uploadFile(const QByteArray &data, const QString &key, std::function<void(double)> progress,
                    std::function<void(const QJsonObject &)> success, std::function<void()> failure) override;
    void startCapture() override;
    void sendClassroomCMD(qint64 notifyType, const QString &target, const QJsonObject &extras) override;

private:
    IMManager &m_link;
    StartCapture m_startCapture;
};

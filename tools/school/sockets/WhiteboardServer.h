// The school's whiteboard server (port 8888): password login, group join, whiteboard relay with
// acknowledgements, presence and quit.
#pragma once

#include "SocketServer.h"

namespace school {

class WhiteboardServer : public SocketServer
{
public:
    static constexpr uint16_t kPort = 8888;

    WhiteboardServer(const QString &address, qint64 password, uint16_t port = kPort)
        : SocketServer(address, port), m_password(password)
    {}

    ~WhiteboardServer() override { shutdown(); }

protected:
    void handleFrame(const SessionPtr &session, const Received &frame) override;

private:
    const qint64 m_password;
};

} // namespace school

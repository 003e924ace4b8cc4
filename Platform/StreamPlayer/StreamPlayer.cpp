#include "Platform/StreamPlayer/StreamPlayer.h"

#include <QStringList>

bool StreamPlayer::isNetworkStream(const QUrl &url)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("rtmp"), QStringLiteral("rtsp"),
                                        QStringLiteral("rtp"),  QStringLiteral("udp")};
    return url.isValid() && !url.host().isEmpty() && schemes.contains(url.scheme().toLower());
}

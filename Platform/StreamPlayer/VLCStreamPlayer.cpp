/*
 * Hands out a factory that loads the player module on its first call, finds the exported maker by
 * name and uses it for each player. The outcome is kept in a static, so a failed load is logged
 * once, not retried, and gives null players from then on.
 */
#include "Platform/StreamPlayer/VLCStreamPlayer.h"

#include "QVLog.h"

#include <QLibrary>

namespace {

using MakePlayer = StreamPlayer *(*)(QWidget *videoView, StreamPlayerListener *listener);

// Loaded once and never unloaded: the players' code lives in it.
MakePlayer loadedMaker()
{
    static const MakePlayer maker = [] {
        // QLibrary's destructor leaves the module loaded, so the resolved pointer outlives this
        // local.
        QLibrary module(QStringLiteral(CORVALO_VLC_PLAYER_MODULE));
        auto make = reinterpret_cast<MakePlayer>(module.resolve("corvaloMakeVLCPlayer"));
        if (!make)
            QVLogError("流播放模块无法加载：{}", module.errorString());
        return make;
    }();
    return maker;
}

} // namespace

StreamPlayerFactory VLCStreamPlayer::factory()
{
    return [](QWidget *videoView, StreamPlayerListener *listener) -> std::unique_ptr<StreamPlayer> {
        const MakePlayer make = loadedMaker();
        return std::unique_ptr<StreamPlayer>(make ? make(videoView, listener) : nullptr);
    };
}

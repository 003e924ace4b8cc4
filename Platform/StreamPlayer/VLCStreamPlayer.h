// Players on libvlc. libvlc and the libraries it loads stay out of the program's start: the player's
// module is loaded when the first player is made.
#pragma once

#include "Platform/StreamPlayer/StreamPlayer.h"

// Main thread.
namespace VLCStreamPlayer {

// Makes libvlc players; none (a null player) where the module does not load.
StreamPlayerFactory factory();

} // namespace VLCStreamPlayer

// Encoder settings of the local camera.
#pragma once

// Negative, so it cannot be confused with the two explicit modes below; new configurations start
// with it.
inline constexpr int THUNDERPUBLISH_VIDEO_MODE_DEFAULT = -1;
inline constexpr int THUNDERPUBLISH_VIDEO_MODE_NORMAL = 101;
inline constexpr int THUNDERPUBLISH_VIDEO_MODE_HIGHQULITY = 102;

class ThunderVideoEncoderConfiguration
{
public:
    int playType = 0;
    int publishMode = THUNDERPUBLISH_VIDEO_MODE_DEFAULT;
};

// The view that shows one video of the second kit.
#pragma once

#include "LocalMedia/VideoRenderView.h"

// Main thread.
class CloudRtcRenderView : public LocalMedia::VideoRenderView
{
    Q_OBJECT
public:
    explicit CloudRtcRenderView(QWidget *parent = nullptr);
};

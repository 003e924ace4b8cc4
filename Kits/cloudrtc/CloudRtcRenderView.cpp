/*
 * Only passes the parent on; drawing, scaling and mirroring are inherited.
 */
#include "cloudrtc/CloudRtcRenderView.h"

CloudRtcRenderView::CloudRtcRenderView(QWidget *parent) : LocalMedia::VideoRenderView(parent) {}

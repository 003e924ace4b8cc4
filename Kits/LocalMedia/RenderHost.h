// The render view that a kit places inside a view the client hands it.
#pragma once

#include "LocalMedia/VideoRenderView.h"

namespace LocalMedia {

// Main thread.
// The kit's render view inside the host, made on first use: it fills the host and stays
// behind the host's other children.
VideoRenderView *renderViewIn(QWidget *host);
// The render view inside the host, or nullptr.
VideoRenderView *existingRenderViewIn(const QWidget *host);

} // namespace LocalMedia

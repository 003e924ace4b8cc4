// Which feed each render view shows: a view shows at most one feed at a time.
#pragma once

#include "LocalMedia/VideoFeed.h"
#include "LocalMedia/VideoRenderView.h"

#include <QHash>
#include <QPointer>

namespace LocalMedia {

/// Main thread.
class VideoBindings
{
public:
    /// Shows the feed in the view, in place of the one it showed; no feed leaves the view empty.
    void bind(VideoRenderView *view, VideoFeed *feed);
    void unbindAll();

private:
    struct Binding
    {
        QPointer<VideoRenderView> view;
        QPointer<VideoFeed> feed;
    };
    QHash<const VideoRenderView *, Binding> m_bindings;
};

} // namespace LocalMedia

/*
 * Remembers the feed bound to each view, so that a new binding first detaches the view's sink from
 * the old feed.
 */
#include "VideoBindings.h"

namespace LocalMedia {

void VideoBindings::bind(VideoRenderView *view, VideoFeed *feed)
{
    if (!view)
        return;
    Binding &binding = m_bindings[view];
    // A null view here means the entry is new or belongs to a deleted view whose address was
    // reused; both must go on to attach.
    if (binding.view && binding.feed == feed)
        return;
    if (binding.feed)
        binding.feed->detach(view->videoSink());
    binding = {view, feed};
    if (feed)
        feed->attach(view->videoSink());
    else
        m_bindings.remove(view);
}

void VideoBindings::unbindAll()
{
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (binding.view && binding.feed)
            binding.feed->detach(binding.view->videoSink());
    }
    m_bindings.clear();
}

} // namespace LocalMedia

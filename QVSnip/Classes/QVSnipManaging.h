// What the warning dialog asks of the screen-snip manager: whether a capture is running, and ending
// it. With a null image the capture ends without a result and nothing is posted.
#pragma once

#include <QImage>

// Main thread.
class QVSnipManaging
{
public:
    virtual ~QVSnipManaging() = default;
    virtual bool isWorking() const = 0;
    virtual void endCapture(const QImage &image) = 0;
};

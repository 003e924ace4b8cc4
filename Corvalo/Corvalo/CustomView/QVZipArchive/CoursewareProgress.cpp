/*
 * Turns byte counts into a fraction for the log and the progress view, while the final 100% comes
 * from a function of its own.
 */
#include "CoursewareProgress.h"

#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "QVLog.h"

void reportCoursewareProgress(QVProgressView *view, qint64 done, qint64 total)
{
    // This also keeps the divisor above zero.
    if (total <= 0 || done >= total)
        return;
    const double fraction = double(done) / double(total);
    QVLogDebug("下载离线资源：{:.2f}%", fraction * 100);
    if (view)
        view->setProgress(fraction, true);
}

void reportCoursewareDownloaded(QVProgressView *view)
{
    QVLogDebug("下载离线资源：100%");
    if (view)
        view->setProgress(1, true);
    QVLogDebug("离线资源下载成功");
}

// The download progress of a courseware package, as both courseware views show it.
#pragma once

#include <QtGlobal>

class QVProgressView;

// Main thread. Logs the progress and shows it on the view; a null view (the package is no longer the one
// on show) only logs. A finished or unsized download is left to reportCoursewareDownloaded().
void reportCoursewareProgress(QVProgressView *view, qint64 done, qint64 total);
// Main thread. Logs the end of the download and fills the view.
void reportCoursewareDownloaded(QVProgressView *view);

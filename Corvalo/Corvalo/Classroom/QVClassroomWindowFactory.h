// Makes the "Classroom" window for QVApp's window registry: a QVWindow holding a
// QVClassroomViewController over the shared links, media facade and image loader.
#pragma once

class AVManager;
class QWidget;
struct QVClassroomParts;

// Main thread. The window's controller is made over the shared services and registered with them.
QWidget *QVMakeClassroomWindow();

// Main thread. The same window over the given parts and media facade (the benchmarks' own links);
// closing it deletes it.
QWidget *QVMakeClassroomWindow(const QVClassroomParts &parts, AVManager &av);

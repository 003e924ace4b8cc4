// Makes the "Classroom" window for QVApp's window registry: a QVWindow holding a
// QVClassroomViewController over the shared links, media facade and image loader.
#pragma once

class QWidget;

// Main thread. The window's controller is made over the shared services and registered with them.
QWidget *QVMakeClassroomWindow();

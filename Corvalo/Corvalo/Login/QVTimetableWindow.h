// The "Timetable" window controller as the window factory makes it.
#pragma once

class IMManager;
class QVApp;
class QVImageLoader;
class QWidget;

// Main thread. A window holding a new QVTimetableViewController; it deletes itself when closed.
QWidget *QVMakeTimetableWindow(QVApp &app, IMManager &link, QVImageLoader &images);

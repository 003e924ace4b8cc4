// The controls' seams over the real file dialog, object storage, support address and warning
// dialog. The settings window is added by the program (openSettings).
#pragma once

#include "Corvalo/Classroom/Controls/QVClassroomControlActions.h"

class QWidget;

// Main thread. `presenter`: the classroom controller's view; the dialogs are its modal windows.
QVClassroomControlSeams makeRealControlSeams(QWidget *presenter);

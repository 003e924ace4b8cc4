// Bringing a member onto the microphone (command 8): the side list's row button and the teacher's
// first-raised-hand button send the same command with the same extras.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QJsonObject>

// Main thread.
// {"type": 1 while the hand-up list is shown (list type 2), else 0; "targetName": the member's name}
QJsonObject QVUpMicExtras(qint64 listType, const QVMember &member);

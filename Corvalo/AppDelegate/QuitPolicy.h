// Whether quitting asks "确定退出当前教室吗？" first.
#pragma once

#include <QString>

// No question without a main window, from the login window, or with a termination reason set.
// Any thread.
bool QVQuitNeedsQuestion(const QString &mainControllerClassName, int terminateType);

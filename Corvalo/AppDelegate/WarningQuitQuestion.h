// The quit question as the warning dialog asks it.
#pragma once

#include <QWidget>

#include <functional>

// Main thread. "确定退出当前教室吗？" with confirm and cancel; closing the dialog counts as cancel.
void warningQuitQuestion(QWidget *presenter, std::function<void(bool confirmed)> answer);

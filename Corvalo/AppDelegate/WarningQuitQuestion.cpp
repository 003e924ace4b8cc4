/*
 * Joins the dialog's separate confirm and cancel callbacks into one answer function, which both
 * lambdas copy so that it outlives this call.
 */
#include "WarningQuitQuestion.h"

#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"

void warningQuitQuestion(QWidget *presenter, std::function<void(bool confirmed)> answer)
{
    auto *dialog = new QVWarningViewController;
    dialog->setTitleMessage(QStringLiteral("确定退出当前教室吗？"));
    dialog->setWarningType(1);
    dialog->setConfirm([answer](bool) { answer(true); });
    dialog->setCancel([answer] { answer(false); });
    dialog->presentAsModalWindow(presenter);
}

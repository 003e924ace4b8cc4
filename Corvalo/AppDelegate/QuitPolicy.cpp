/*
 * Asks for any named controller except the login one, unless a termination reason is set.
 */
#include "QuitPolicy.h"

bool QVQuitNeedsQuestion(const QString &mainControllerClassName, int terminateType)
{
    if (mainControllerClassName.isEmpty() || terminateType != 0)
        return false;
    return mainControllerClassName != QStringLiteral("QVLoginViewController");
}

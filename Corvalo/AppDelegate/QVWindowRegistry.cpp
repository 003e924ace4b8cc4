/*
 * Looks up a maker by storyboard name and runs it anew on each request; an empty function counts
 * as not registered.
 */
#include "QVWindowRegistry.h"

#include "QVLog.h"

void QVWindowRegistry::registerWindow(const QString &storyboard, Maker maker)
{
    m_makers.insert(storyboard, std::move(maker));
}

QWidget *QVWindowRegistry::instantiateInitialController(const QString &storyboard)
{
    const auto maker = m_makers.constFind(storyboard);
    if (maker == m_makers.cend() || !*maker) {
        QVLogWarn("没有注册的窗口：{}", storyboard);
        return nullptr;
    }
    return (*maker)();
}

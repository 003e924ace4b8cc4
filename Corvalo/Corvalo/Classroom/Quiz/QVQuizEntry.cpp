#include "Corvalo/Classroom/Quiz/QVQuizEntry.h"

#include "Corvalo/Base/QVWindowPlacement.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"
#include "QVSnipManaging.h"

QVQuizEntry::QVQuizEntry(Services services) : m_services(std::move(services)) {}

QVQuizEntry::~QVQuizEntry()
{
    delete m_testPaperVC.data();
}

bool QVQuizEntry::fromTeacher(const TestPaperModel &model) const
{
    const auto channel = m_services.app->channelInfo();
    return channel && !channel->anchorID.isEmpty() && model.from == channel->anchorID;
}

void QVQuizEntry::testPaperWithModel(const std::shared_ptr<TestPaperModel> &model, qint64 notifyType)
{
    if (!model)
        return;
    if (!fromTeacher(*model)) {
        QVLogWarn("题目不是老师发的，已忽略：{}", model->from);
        return;
    }
    if (QVSnipManaging *snip = m_services.snipManager ? m_services.snipManager() : nullptr;
        snip && snip->isWorking())
        snip->endCapture({});
    switch (notifyType) {
    case 1: {
        QVLogInfo("开始题目");
        // A newer question takes the place; an older window stays until it is answered or closed.
        auto *window = new QVTestPaperViewController(m_services.window, m_services.parentWindow());
        window->setWindowModality(Qt::WindowModal);
        window->setModel(model);
        QVWindowPlacement::centreOnOpener(window, QVWindowPlacement::openerOf(window));
        window->show();
        m_testPaperVC = window;
        return;
    }
    case 2:
        QVLogInfo("提交题目");
        return;
    case 3:
        QVLogInfo("结束题目");
        if (m_testPaperVC && m_testPaperVC->isVisible())
            m_testPaperVC->close();
        m_testPaperVC = nullptr;
        return;
    default:
        return;
    }
}

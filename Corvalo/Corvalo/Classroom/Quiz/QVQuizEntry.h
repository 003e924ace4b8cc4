// The classroom's entry for quiz messages: a start opens the quiz window, an end closes it. Only
// the classroom's teacher may put a question; an arriving quiz message ends an open screen snip
// without a result.
#pragma once

#include "Corvalo/Classroom/Quiz/QVTestPaperViewController.h"

#include <QPointer>

class QVApp;
class QVSnipManaging;
class QWidget;

// Main thread.
class QVQuizEntry
{
public:
    struct Services
    {
        QVApp *app = nullptr;
        // The running screen snip, if the application has one.
        std::function<QVSnipManaging *()> snipManager;
        QVTestPaperViewController::Services window;
        // The classroom window the quiz is modal to.
        std::function<QWidget *()> parentWindow;
    };

    explicit QVQuizEntry(Services services);
    ~QVQuizEntry();

    // The message's handling, once it reached the main thread.
    void testPaperWithModel(const std::shared_ptr<TestPaperModel> &model, qint64 notifyType);

    // The newest quiz window, until the end message.
    QVTestPaperViewController *testPaperVC() const { return m_testPaperVC; }

private:
    bool fromTeacher(const TestPaperModel &model) const;

    Services m_services;
    QPointer<QVTestPaperViewController> m_testPaperVC;
};

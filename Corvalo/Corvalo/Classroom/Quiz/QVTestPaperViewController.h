// The student's quiz window: the question and up to four answer rows; one click sends that answer
// to the teacher and closes the window.
#pragma once

#include "Corvalo/Classroom/Quiz/QVOptionView.h"
#include "Corvalo/Models/TestPaperModel.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;

// Main thread.
class QVTestPaperViewController : public QWidget, public QVOptionViewDelegate
{
    Q_OBJECT

public:
    struct Services
    {
        // IMManager sendTestPaperWithModel:notifyType:.
        std::function<void(const TestPaperModel &model, qint64 notifyType)> sendTestPaper;
        // QVNetwork layingEggs:.
        std::function<void(const QString &eventName)> reportEvent;
    };

    explicit QVTestPaperViewController(Services services, QWidget *parent = nullptr);

    std::shared_ptr<TestPaperModel> model() const { return m_model; }
    void setModel(std::shared_ptr<TestPaperModel> model);

    QWidget *titleView() const { return m_titleView; }
    QLabel *optionTitle() const { return m_optionTitle; }
    QVOptionView *option(int index) const { return m_options.at(size_t(index - 1)); }

    void selectWithOption(const Option &option) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Services m_services;
    std::shared_ptr<TestPaperModel> m_model;
    QWidget *m_titleView = nullptr;
    QLabel *m_optionTitle = nullptr;
    std::array<QVOptionView *, 4> m_options{};
};

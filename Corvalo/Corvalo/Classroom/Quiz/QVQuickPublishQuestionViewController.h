// The teacher's quick-question window: edit a question with two to four options, publish it, watch
// the answers come in, collect them and see them as a pie chart and as a table with the names
// behind each option. It reports to its owner and holds no link of its own. It opens on the
// default question as it would be published, with the edit button and a second publish button.
#pragma once

#include "Corvalo/Classroom/Quiz/QVOptionView.h"
#include "Corvalo/Classroom/Quiz/QVQuickPublishQuestionView.h"
#include "Corvalo/Classroom/Quiz/QVQuickQuestionTally.h"
#include "Corvalo/CustomView/QVTextField/QVSupportTextField.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QStackedWidget;
class QScrollArea;
class QVBoxLayout;

class QChartView;

class QVQuickPublishQuestionViewControllerDelegate
{
public:
    virtual ~QVQuickPublishQuestionViewControllerDelegate() = default;
    virtual void publishQuickQuestion(const QStringList &optionArr) {}
    virtual void recyclingQuestionAnswers() {}
    virtual void closeAnswerWindow() {}
};

// Main thread.
class QVQuickPublishQuestionViewController : public QWidget,
                                             public QVSupportTextFieldDelegate,
                                             public QVOptionBGViewDelegate,
                                             public QVQuickPublishQuestionViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 40;

    explicit QVQuickPublishQuestionViewController(QWidget *parent = nullptr);

    void setDelegate(QVQuickPublishQuestionViewControllerDelegate *delegate) { m_delegate.reset(delegate); }
    void setQuestionID(const QString &questionID) { m_questionID = questionID; }
    void setLiveUsersArr(const QList<QVMember> &members, const QString &teacherOpenID);

    const QStringList &optionArr() const { return m_optionArr; }
    qint64 isEditingTag() const { return m_isEditingTag; }
    const QVQuickQuestionTally &tally() const { return m_tally; }

    QVQuickPublishQuestionView *contentView() const { return m_contentView; }

    // The tabs: quick answer shows its stack view, the library its own (empty) one.
    QWidget *tagRow() const { return m_tagRow; }
    QPushButton *quickAnswerTab() const { return m_quickTab; }
    QPushButton *questionLibraryTab() const { return m_libraryTab; }
    QWidget *quickAnswerStackView() const { return m_quickAnswerStackView; }
    QWidget *answerLibraryStackView() const { return m_answerLibraryStackView; }
    void quickAnswer();
    void questionLibrary();

    // Editing.
    QWidget *editor() const { return m_editor; }
    QWidget *publishedView() const { return m_published; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *publishButton() const { return m_publishButton; }
    QPushButton *secondPublishButton() const { return m_secondPublishButton; }
    QPushButton *collectButton() const { return m_collectButton; }
    void editQuestion();
    QVSupportTextField *questionEdit(int index) const { return m_edits[size_t(index)]; }
    QLabel *counter(int index) const { return m_counters[size_t(index)]; }
    QVOptionBGView *optionBG(int index) const { return m_optionRows[size_t(index)]; }
    QPushButton *deleteButton(int index) const { return m_deleteButtons[size_t(index)]; }
    QPushButton *addButton() const { return m_addButton; }
    void sendBecomeFirstResponder(QVSupportTextField *field) override;
    void addOption();
    void deleteOption(int index);
    void QVOptionBGViewEntered(QVOptionBGView *view) override;
    void QVOptionBGViewExited(QVOptionBGView *view) override;
    int shownOptions() const;

    // Publishing and results.
    void publishQuestion();
    void addOtherOptions(const QString &questionID, const QString &from, const QString &selectedOptionID);
    void recyclingAnswers();
    void moreAction();
    void showDetailPersonNameAction(int row);
    void knowAction();
    QPushButton *answersPill() const { return m_pill; }
    QChartView *chartView() const { return m_chartView; }
    QWidget *legend() const { return m_legend; }
    QWidget *statisticsView() const { return m_statistics; }
    QList<QWidget *> statisticsRows() const { return m_statisticsRows; }
    int openDetailRow() const { return m_openDetail; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpUI();
    QWidget *makeTagRow();
    void selectTab(QPushButton *selected, QPushButton *other);
    void fillPublishedLabels();
    QWidget *makeEditor();
    QWidget *makePublished();
    QWidget *makeResults();
    void refreshCounter(QVSupportTextField *field);
    void textChanged(int index, const QString &text);
    void refillFields();
    void setChartViewData();
    void createStatisticsView();
    void layOutStatisticsRows();

    QVWeakDelegate<QVQuickPublishQuestionViewControllerDelegate> m_delegate;
    QString m_questionID;
    QList<QVMember> m_liveUsersArr;
    QString m_teacherOpenID;
    QStringList m_optionArr;
    qint64 m_isEditingTag = 0;
    QVQuickQuestionTally m_tally;

    QVQuickPublishQuestionView *m_contentView = nullptr;
    QWidget *m_tagRow = nullptr;
    QPushButton *m_quickTab = nullptr;
    QPushButton *m_libraryTab = nullptr;
    QWidget *m_quickAnswerStackView = nullptr;
    QWidget *m_answerLibraryStackView = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_editor = nullptr;
    QWidget *m_published = nullptr;
    std::array<QWidget *, 5> m_editFrames{};
    std::array<QVSupportTextField *, 5> m_edits{};
    std::array<QLabel *, 5> m_counters{};
    std::array<QVOptionBGView *, 5> m_optionRows{}; // 1 to 4
    std::array<QPushButton *, 5> m_deleteButtons{}; // 1 to 4
    QPushButton *m_addButton = nullptr;
    QPushButton *m_publishButton = nullptr;
    QPushButton *m_secondPublishButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_collectButton = nullptr;
    QPushButton *m_pill = nullptr;
    QLabel *m_chartTitle = nullptr;
    std::array<QLabel *, 5> m_publishedLabels{};
    QChartView *m_chartView = nullptr;
    QWidget *m_legend = nullptr;
    QWidget *m_statistics = nullptr;
    QLabel *m_statisticsCount = nullptr;
    QList<QWidget *> m_statisticsRows;
    QList<QWidget *> m_detailLists;
    int m_openDetail = -1;
};

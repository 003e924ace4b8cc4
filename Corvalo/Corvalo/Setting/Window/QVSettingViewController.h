// One window for three purposes, chosen by its type: 0 the settings, 1 the device check (speaker,
// microphone and camera checks in turn, then a summary), 2 the courseware panel. A side list of
// items and, beside it, the page of the shown item, made by class name through the view registry.
#pragma once

#include "Corvalo/Models/QVTestModel.h"
#include "Corvalo/Setting/TestCamera/TestCameraView.h"
#include "Corvalo/Setting/TestMIC/TestMICView.h"
#include "Corvalo/Setting/TestSpeaker/TestSpeakerView.h"
#include "Corvalo/Setting/Window/TestCompleteView.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVApp;
class QVSettingListView;

class QVSettingViewControllerDelegate
{
public:
    virtual ~QVSettingViewControllerDelegate() = default;
    // The device check has ended: rejoin the media room.
    virtual void reconnectALi() {}
    // Courseware was added in the courseware panel: show page courseware.
    virtual void showCourseware() {}
};

// The courseware panel's page tells its window when courseware was added.
class MyCoursewareViewDelegate
{
public:
    virtual ~MyCoursewareViewDelegate() = default;
    virtual void addCoursewareComplete() = 0;
};

// Main thread.
class QVSettingViewController : public QWidget,
                                public TestSpeakerViewDelegate,
                                public TestMICViewDelegate,
                                public TestCameraViewDelegate,
                                public TestCompleteViewDelegate,
                                public MyCoursewareViewDelegate
{
    Q_OBJECT

public:
    struct Services
    {
        QVApp *app = nullptr;
        // Stops the media facade's device tests (AVManager stopTest).
        std::function<void()> stopTest;
        // A page by class name; nothing for a class the system does not have.
        std::function<QWidget *(const QString &className)> makePage;
    };

    QVSettingViewController(qint64 type, Services services, QWidget *parent = nullptr);

    qint64 type() const { return m_type; }
    QVSettingViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVSettingViewControllerDelegate *delegate) { m_delegate = delegate; }

    // Shows the window modal to the presenter's window, without a nested event loop.
    void presentAsModalWindow(QWidget *presenter);

    // The items of this type, built on first read.
    const QList<QVTestModel> &itemArray();
    qsizetype showRow() const { return m_showRow; }
    QWidget *shownPage() const { return m_page; }
    TestCompleteView *completeView() const { return m_completeView; }
    QVSettingListView *tableView() const { return m_tableView; }
    QLabel *titleText() const { return m_titleText; }

    void tableAction(int row);
    void showViewWithRow(qint64 row);

    // The checks' results, 2 passed, 3 failed (the camera also 1 skipped).
    void testSpeakerCompleteWithTestType(qint64 type) override;
    void testMICCompleteWithTestType(qint64 type) override;
    void testCameraCompleteWithTestType(qint64 type) override;
    void testAgain(bool again) override;
    void addCoursewareComplete() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void viewDidLoad();
    void nextCheck(qint64 result);
    void removePage();
    bool shouldClose();
    void windowWillClose();

    const qint64 m_type;
    Services m_services;
    QVSettingViewControllerDelegate *m_delegate = nullptr;
    std::optional<QList<QVTestModel>> m_itemArray;
    qsizetype m_showRow = 0;
    QVSettingListView *m_tableView = nullptr;
    QLabel *m_titleText = nullptr;
    QWidget *m_itemView = nullptr;
    QPointer<QWidget> m_page;
    QPointer<TestCompleteView> m_completeView;
    bool m_closing = false;
    bool m_finishing = false;
};

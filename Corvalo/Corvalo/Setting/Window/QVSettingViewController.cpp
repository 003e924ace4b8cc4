/*
 * Runs the settings window, with a list on the left and one page at a time on the right; the type
 * chooses settings, device check or courseware. List clicks and check results move m_showRow,
 * reload the list and let showViewWithRow replace the page. In the device check the items' types
 * also hold the outcomes, and a summary follows the camera. Closing passes through closeEvent,
 * which may first ask the user.
 */
#include "Corvalo/Setting/Window/QVSettingViewController.h"

#include "Corvalo/Base/QVWindowPlacement.h"
#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/Setting/QVSettingPage.h"
#include "Corvalo/Setting/Window/QVSettingListView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each item pairs a title with the class name that makePage receives. An unknown type gives no
// items, so the window opens without a page.
QList<QVTestModel> itemsOfType(qint64 type)
{
    switch (type) {
    case 0:
        return {QVTestModel::initWithName(u"账号设置"_s, u"AccountView"_s),
                QVTestModel::initWithName(u"系统设置"_s, u"SystemSettingView"_s),
                QVTestModel::initWithName(u"系统检测"_s, u"SystemInfoView"_s),
                QVTestModel::initWithName(u"视频设置"_s, u"VideoSettingView"_s),
                QVTestModel::initWithName(u"文件管理"_s, u"DocumentManagementView"_s),
                QVTestModel::initWithName(u"问卷调查"_s, u"QuestionnaireView"_s)};
    case 1: {
        QVTestModel speaker = QVTestModel::initWithName(u"扬声器"_s, u"TestSpeakerView"_s);
        // The speaker page is shown at once, without a click, so it starts with the mark that
        // tableAction gives the other checks when they are opened.
        speaker.type = 1;
        return {speaker, QVTestModel::initWithName(u"麦克风"_s, u"TestMICView"_s),
                QVTestModel::initWithName(u"摄像头"_s, u"TestCameraView"_s)};
    }
    case 2:
        // Both rows use the same page class; showViewWithRow tells them apart by passing the row
        // as the resource type.
        return {QVTestModel::initWithName(u"我的课件"_s, u"MyCoursewareView"_s),
                QVTestModel::initWithName(u"资源库    "_s, u"MyCoursewareView"_s)};
    default:
        return {};
    }
}

} // namespace

QVSettingViewController::QVSettingViewController(qint64 type, Services services, QWidget *parent)
    : QWidget(parent, Qt::Window), m_type(type), m_services(std::move(services))
{
    setWindowTitle(u"晴川网校"_s);
    // Closing destroys the window, so callbacks that may outlive it must not hold a plain pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 520);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleText = new QLabel(this);
    m_titleText->setAlignment(Qt::AlignCenter);
    m_titleText->setFixedHeight(44);
    m_titleText->setStyleSheet(u"background: #FFFFFF; color: #333333; font-size: 15px"_s);
    column->addWidget(m_titleText);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_tableView = new QVSettingListView(this);
    m_tableView->setFixedWidth(160);
    m_tableView->setAttribute(Qt::WA_StyledBackground);
    m_tableView->setStyleSheet(u"QVSettingListView { background: #edf0f5; }"_s);
    m_tableView->tableAction = [this](int row) { tableAction(row); };
    body->addWidget(m_tableView);
    m_itemView = new QWidget(this);
    auto *itemLayout = new QVBoxLayout(m_itemView);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_itemView, 1);
    column->addLayout(body, 1);
    // Comes last because it fills the title, list and page area built above.
    viewDidLoad();
}

void QVSettingViewController::viewDidLoad()
{
    m_showRow = 0;
    // These start values make shouldClose ask in a device check: it lets the window go unasked
    // only when both are nonzero.
    m_services.app->setIsTestSpaker(1);
    m_services.app->setIsTestMIC(0);
    if (m_type == 0)
        m_titleText->setText(u"设置"_s);
    else if (m_type == 1)
        m_titleText->setText(u"设备检测"_s);
    else if (m_type == 2)
        m_titleText->setText(u"课件面板"_s);
    if (!m_titleText->text().isEmpty())
        setWindowTitle(m_titleText->text());
    m_tableView->reloadData(itemArray(), m_showRow);
    showViewWithRow(0);
}

void QVSettingViewController::presentAsModalWindow(QWidget *presenter)
{
    // A window-modal window blocks its parent, so it needs one. setParent replaces the window
    // flags, so the present ones are passed along to keep it a separate window.
    if (presenter && !parentWidget())
        setParent(presenter->window(), windowFlags());
    setWindowModality(Qt::WindowModal);
    QVWindowPlacement::centreOnOpener(this, QVWindowPlacement::openerOf(this, presenter));
    show();
}

const QList<QVTestModel> &QVSettingViewController::itemArray()
{
    // Built on first use and then kept, because the items collect check results. Code that
    // dereferences m_itemArray directly must have called itemArray() before.
    if (!m_itemArray)
        m_itemArray = itemsOfType(m_type);
    return *m_itemArray;
}

void QVSettingViewController::tableAction(int row)
{
    // A click on the shown row is ignored, as it would otherwise replace the page and restart its
    // test.
    if (row < 0 || row == m_showRow || row >= itemArray().size())
        return;
    // Only an untouched item becomes 1; a result of 2 or 3 survives another visit.
    if (m_type == 1 && (*m_itemArray)[row].type == 0)
        (*m_itemArray)[row].type = 1;
    m_showRow = row;
    m_tableView->reloadData(itemArray(), m_showRow);
    showViewWithRow(row);
}

// Deletes at once instead of with deleteLater, so the old page is gone before the next one is
// made. Deleting null is harmless when there is no page.
void QVSettingViewController::removePage()
{
    // A check page stops its own test as it goes.
    delete m_page.data();
}

void QVSettingViewController::showViewWithRow(qint64 row)
{
    removePage();
    // nextCheck can step past the last item; the page area then stays empty.
    if (m_showRow >= itemArray().size())
        return;
    const QString className = itemArray()[m_showRow].view;
    // Set before makePage, so the page can already read it while it is being built.
    m_services.app->setResourceType(className == u"MyCoursewareView"_s ? row : 0);
    QWidget *page = m_services.makePage(className);
    if (!page)
        return;
    if (auto *settingPage = qobject_cast<QVSettingPage *>(page))
        settingPage->setSettingDelegate(this);
    m_itemView->layout()->addWidget(page);
    m_page = page;
}

// Stores the result and moves one row down. If the speaker reports 3, row 0 turns red and row 1
// becomes the shown one. The page that reported is deleted on the way.
void QVSettingViewController::nextCheck(qint64 result)
{
    if (m_showRow < itemArray().size())
        (*m_itemArray)[m_showRow].type = result;
    ++m_showRow;
    m_tableView->reloadData(itemArray(), m_showRow);
    showViewWithRow(m_showRow);
}

void QVSettingViewController::testSpeakerCompleteWithTestType(qint64 type)
{
    nextCheck(type);
}

void QVSettingViewController::testMICCompleteWithTestType(qint64 type)
{
    nextCheck(type);
}

void QVSettingViewController::testCameraCompleteWithTestType(qint64 type)
{
    // The camera is the last check, so its result leads to the summary instead of another row.
    if (m_showRow < itemArray().size())
        (*m_itemArray)[m_showRow].type = type;
    removePage();
    m_tableView->hide();
    if (m_services.stopTest)
        m_services.stopTest();
    auto *summary = new TestCompleteView(*m_services.app, this);
    summary->setDelegate(this);
    // Covers everything below the title bar, including the space of the hidden list.
    summary->setGeometry(rect().adjusted(0, m_titleText->height(), 0, 0));
    summary->show();
    m_completeView = summary;
}

void QVSettingViewController::testAgain(bool again)
{
    if (!again) {
        // Finishing is no request to close mid-check: it never asks. Closing runs the one path
        // that tells the classroom to rejoin.
        m_finishing = true;
        close();
        return;
    }
    m_services.app->setIsTestSpaker(1);
    m_services.app->setIsTestMIC(0);
    // Drops the items with their results; the next itemArray() call builds fresh ones.
    m_itemArray.reset();
    // The summary may be the caller, so it is deleted only after its event is over.
    if (m_completeView)
        m_completeView->deleteLater();
    m_completeView = nullptr;
    m_showRow = 0;
    m_tableView->show();
    m_tableView->reloadData(itemArray(), m_showRow);
    showViewWithRow(0);
}

void QVSettingViewController::addCoursewareComplete()
{
    // Told before closing, because closing sets off the window's deletion.
    if (m_delegate)
        m_delegate->showCourseware();
    close();
}

// Asks only in a device check that isn't finishing and has a flag still at 0. The warning doesn't
// wait for the answer: this call returns false and the window stays. Confirming sets both flags to
// 1 and closes again, and that second pass gets true.
bool QVSettingViewController::shouldClose()
{
    QVApp &app = *m_services.app;
    if (m_finishing || m_type != 1 || (app.isTestSpaker() != 0 && app.isTestMIC() != 0))
        return true;
    auto *warning = new QVWarningViewController;
    warning->setWarningType(1);
    warning->setTitleMessage(u"尚未完成检测"_s);
    warning->setMessage(u"可能影响上课效果，是否结束？"_s);
    // The window may be gone by the time the user answers.
    QPointer<QVSettingViewController> self(this);
    warning->setConfirm([self](bool) {
        if (!self)
            return;
        self->m_services.app->setIsTestSpaker(1);
        self->m_services.app->setIsTestMIC(1);
        self->close();
    });
    warning->setCancel([] {});
    warning->presentAsModalWindow(this);
    return false;
}

void QVSettingViewController::windowWillClose()
{
    if (m_type != 1 || !m_delegate)
        return;
    // Test and page end before the delegate reconnects, so neither is still running then.
    if (m_services.stopTest)
        m_services.stopTest();
    removePage();
    m_delegate->reconnectALi();
}

void QVSettingViewController::closeEvent(QCloseEvent *event)
{
    // Once closing has been agreed, a further close event is accepted without asking or
    // reconnecting a second time.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!shouldClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    windowWillClose();
    event->accept();
}

void QVSettingViewController::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

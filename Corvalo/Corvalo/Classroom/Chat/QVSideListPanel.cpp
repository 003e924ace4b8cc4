/*
 * Builds the panel's widgets and joins them to one shared QVSideListModel. A tab press stores the
 * list type in the app, reloads the model and then lays the parts out again, in that order,
 * because each step reads what the one before it set. The table asks makeCell() and bindCell() for
 * its row widgets, while the model's signals lead to rowsCounted(), which keeps the note and the
 * new-message button in step with the list. Incoming chat calls back through the delegate methods
 * to learn what is on screen, to scroll or to show the button.
 */
#include "Corvalo/Classroom/Chat/QVSideListPanel.h"

#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/Classroom/Chat/QVChatUploads.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/Classroom/Session/QVUpMic.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kTabTag = 500;
constexpr int kTabsHeight = 36;
constexpr int kSearchHeight = 34;
constexpr int kComposerHeight = 130;
} // namespace

QVSideListPanel::QVSideListPanel(QVApp &app, QVChatServices &services, QVImageLoader &loader,
                                 FileSite fileSite, QWidget *parent)
    : QWidget(parent), m_app(app), m_services(services)
{
    m_model = new QVSideListModel(app, this);
    m_uploads = new QVChatUploads(services, loader, this);
    m_incoming = new QVIncomingChat(app, *m_model, loader, fileSite, this);
    m_incoming->setDelegate(this);
    // Filled in before the table is created, because makeCell() hands this context to each row
    // widget.
    m_rowContext = {&app, &loader, m_uploads, fileSite};

    m_discussButton = new QVLabeButton(u"讨论"_s, this);
    m_onlineButton = new QVLabeButton(u"在线 (0)"_s, this);
    m_raiseHand = new QVLabeButton(u"举手 (0)"_s, this);
    int tag = kTabTag;
    // The order of this array fixes the tags and with them the list types: chat 500 gives 0,
    // online 501 gives 1, raised hands 502 gives 2. Reordering it would make the tabs open the
    // wrong lists.
    for (QVLabeButton *tab : {m_discussButton, m_onlineButton, m_raiseHand}) {
        tab->setProperty("tag", tag++);
        tab->setAlignment(Qt::AlignCenter);
        connect(tab, &QVLabeButton::clicked, this, [this, tab] { changeListType(tab); });
    }
    m_discussButton->setIsSelect(true);

    m_searchStackView = new QWidget(this);
    auto *searchRow = new QHBoxLayout(m_searchStackView);
    searchRow->setContentsMargins(8, 4, 8, 4);
    m_searchView = new QLineEdit(m_searchStackView);
    m_searchView->setPlaceholderText(u"搜索"_s);
    m_searchView->setClearButtonEnabled(true);
    m_clearRaiseHand = new QPushButton(u"清空"_s, m_searchStackView);
    searchRow->addWidget(m_searchView);
    searchRow->addWidget(m_clearRaiseHand);
    m_clearRaiseHand->hide();
    m_searchStackView->hide();
    connect(m_searchView, &QLineEdit::textChanged, this, &QVSideListPanel::controlTextDidChange);

    m_tableView = new QVSideTableView([this](QWidget *parent) { return makeCell(parent); },
                                      [this](QWidget *cell, int row) { bindCell(cell, row); }, this);
    m_tableView->setModel(m_model);
    connect(m_tableView, &QVSideTableView::scrolled, this, &QVSideListPanel::prepareForNewDisplay);
    // The side effects of counting the rows: the new-message button and the empty hand-up note.
    connect(m_model, &QAbstractItemModel::modelReset, this, &QVSideListPanel::rowsCounted);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &QVSideListPanel::rowsCounted);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &QVSideListPanel::rowsCounted);

    m_noRaiseHand = new QLabel(u"暂无举手"_s, this);
    m_noRaiseHand->setAlignment(Qt::AlignCenter);
    QPalette grey = m_noRaiseHand->palette();
    grey.setColor(QPalette::WindowText, QColor(0xA0, 0xA6, 0xB4));
    m_noRaiseHand->setPalette(grey);
    m_noRaiseHand->hide();

    m_news = new QPushButton(u"有新消息"_s, this);
    m_news->setCursor(Qt::PointingHandCursor);
    m_news->setStyleSheet(u"QPushButton { background: #FFFFFF; color: #1e93fa; border: 1px solid #d2d7e1; "
                          "border-radius: 15px; padding: 4px 14px; }"_s);
    m_news->hide();
    connect(m_news, &QPushButton::clicked, this, &QVSideListPanel::newsMessage);

    m_composer = new QVChatComposer(services, loader, fileSite, this);
    // A palette, not a style sheet: a sheet on an ancestor would style every row widget too, which
    // costs each of them its own rule cache.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Sets the note for the list the model starts with, without waiting for a first model signal.
    rowsCounted();
}

QVSideListPanel::~QVSideListPanel()
{
    // Child objects are deleted in the QWidget base destructor, when the delegate part of this
    // object is already gone. Clearing the pointer here keeps m_incoming from calling back into it
    // during that time.
    m_incoming->setDelegate(nullptr);
}

QWidget *QVSideListPanel::makeCell(QWidget *parent)
{
    auto *cell = new QVChannelUserCellView(m_rowContext, parent);
    cell->setDelegate(this);
    return cell;
}

void QVSideListPanel::bindCell(QWidget *widget, int row)
{
    // The table hands back widgets that makeCell() produced, so the static cast matches their real
    // type. Changing the type made there means changing it here too.
    auto *cell = static_cast<QVChannelUserCellView *>(widget);
    cell->setDelegate(this);
    const qint64 list = m_model->listType();
    if (list == 1 || list == 2) {
        cell->setChannelUserModel(m_model->member(row));
    } else if (list == 0) {
        cell->setIndex(row);
        cell->setMessageModel(m_model->message(row));
        // Row widgets are reused across lists, so this one may last have been bound to a member;
        // hence the null user model on a chat row.
        cell->setChannelUserModel(nullptr);
    }
}

// Runs after each reset, insertion and removal. A member list hides the new-message button, which
// belongs to the chat, and the note is raised because it lies over the table.
void QVSideListPanel::rowsCounted()
{
    const qint64 list = m_model->listType();
    if ((list == 1 || list == 2) && !m_news->isHidden())
        m_news->hide();
    m_noRaiseHand->setVisible(m_model->showsNoRaiseHand());
    m_noRaiseHand->raise();
}

void QVSideListPanel::changeListType(QVLabeButton *button)
{
    const int tag = button->property("tag").toInt();
    // Must precede reload(), which takes the list type from the app and not from the button.
    m_app.setListType(tag - kTabTag);
    for (QVLabeButton *tab : {m_discussButton, m_onlineButton, m_raiseHand})
        tab->setIsSelect(tab == button);
    m_model->reload();
    const bool chat = m_app.listType() == 0;
    // Both flags are set before layoutParts(), which reads them to find the table's top and bottom
    // edges.
    m_searchStackView->setVisible(!chat);
    m_composer->setVisible(chat);
    if (!chat)
        m_clearRaiseHand->hide();
    // The table's height changes with the input shown; scroll once it has its new size.
    layoutParts();
    if (chat)
        m_tableView->scrollToBottom();
}

void QVSideListPanel::reloadTable()
{
    m_model->reload();
}

void QVSideListPanel::controlTextDidChange()
{
    m_model->setSearchText(m_searchView->text());
}

void QVSideListPanel::newsMessage()
{
    m_news->hide();
    m_tableView->scrollToBottom();
}

// m_lastRow holds the greatest pixel offset reached so far, not a row number, and does not fall
// when the user scrolls up. With 400 as the mark, scrolling to 300 leaves the button alone, while
// 420 hides it and becomes the new mark.
void QVSideListPanel::prepareForNewDisplay(int y)
{
    if (y > m_lastRow && !m_news->isHidden())
        m_news->hide();
    m_lastRow = std::max<qint64>(m_lastRow, y);
}

qsizetype QVSideListPanel::lastVisibleChatRow()
{
    return m_tableView->lastVisibleRow();
}

void QVSideListPanel::scrollChatToLastRow()
{
    m_tableView->scrollToBottom();
}

void QVSideListPanel::showNewsButton()
{
    m_news->show();
    m_news->raise();
}

// A null member sends nothing. The extras are built from the app's current list type, not from the
// one the model cached.
void QVSideListPanel::upMICWithUserModel(const QVMember &member)
{
    if (!member)
        return;
    m_services.sendClassroomCMD(QVWire::GoOnMic, member->openID, QVUpMicExtras(m_app.listType(), member));
}

void QVSideListPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// On a panel 600 high, the chat tab gives the table 36 to 470, above the 130 of the composer. A
// member tab gives it 70 to 600, below the tabs and the search row.
void QVSideListPanel::layoutParts()
{
    const int w = width(), h = height();
    const int tabWidth = w / 3;
    m_discussButton->setGeometry(0, 0, tabWidth, kTabsHeight);
    m_onlineButton->setGeometry(tabWidth, 0, tabWidth, kTabsHeight);
    // The last tab takes what the integer division leaves over: a width of 200 is split into 66,
    // 66 and 68.
    m_raiseHand->setGeometry(2 * tabWidth, 0, w - 2 * tabWidth, kTabsHeight);
    int top = kTabsHeight;
    // isHidden() asks for the widget's own flag. isVisible() would be false for the whole time
    // before the panel is first shown, and the search row would then be left out of the layout.
    if (!m_searchStackView->isHidden()) {
        m_searchStackView->setGeometry(0, top, w, kSearchHeight);
        top += kSearchHeight;
    }
    const int bottom = m_composer->isHidden() ? h : h - kComposerHeight;
    m_tableView->setGeometry(0, top, w, bottom - top);
    m_composer->setGeometry(0, h - kComposerHeight, w, kComposerHeight);
    m_noRaiseHand->setGeometry(0, top + 40, w, 24);
    const QSize newsSize = m_news->sizeHint();
    m_news->setGeometry((w - newsSize.width()) / 2, bottom - newsSize.height() - 10, newsSize.width(), 30);
}

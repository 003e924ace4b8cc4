// The side panel: switching lists, the notes and buttons that go with them, rows made only for
// what is on screen, and the new-message button's rule.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/Classroom/Chat/QVSideListPanel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace chattest;

namespace {

// Runs the tests against a real, shown panel at a fixed size, because what they read, such as
// visible rows, cell counts and the scroll position, exists only after a layout.
class SideListPanelTest : public ChatTest
{
protected:
    void SetUp() override
    {
        m_panel = std::make_unique<QVSideListPanel>(app(), services, loader(), &ChatTest::fileSite);
        m_panel->resize(260, 600);
        m_panel->show();
        // A fatal failure here makes GoogleTest skip the test body, so no test reads rows from a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    // Sends count messages through the panel's own incoming chat, not straight into the list, so
    // the panel reacts as it would to real ones. It returns only once the list has grown by
    // exactly count.
    void receive(int count, const QString &from = u"someone"_s)
    {
        // Taken before the first send, since the list may grow while the loop runs.
        const qsizetype target = app().messageList().size() + count;
        for (int i = 0; i < count; ++i) {
            auto m = message(0, u"message %1"_s.arg(app().messageList().size() + i), {150, 20});
            m->from = from;
            m_panel->incomingChat().universalMessageModel(m);
        }
        ASSERT_TRUE(waitFor([&] { return app().messageList().size() == target; }));
        // Runs what the new messages have queued, so the caller sees the panel after its reaction.
        QCoreApplication::processEvents();
    }

    QVSideTableView *table() const { return m_panel->tableView(); }
    // Belongs to the derived fixture, so it is destroyed before the members of ChatTest.
    std::unique_ptr<QVSideListPanel> m_panel;
};

} // namespace

// One member against thirty messages lets the row numbers tell which list the table shows: a count
// of 1 for the online list, a last row of 29 for the discussion.
TEST_F(SideListPanelTest, SwitchingListsShowsTheSearchOrTheInput)
{
    addMember(app().liveUsers(), u"1"_s, u"小明"_s);
    receive(30);
    m_panel->changeListType(m_panel->onlineButton());
    EXPECT_EQ(app().listType(), 1);
    EXPECT_TRUE(m_panel->onlineButton()->isSelect());
    EXPECT_FALSE(m_panel->discussButton()->isSelect());
    EXPECT_FALSE(m_panel->searchStackView()->isHidden());
    EXPECT_TRUE(m_panel->composer()->isHidden());
    EXPECT_TRUE(m_panel->clearRaiseHand()->isHidden());
    EXPECT_EQ(m_panel->model().rowCount(), 1);

    // Starts from the top, so that ending at row 29 can only come from the switch back to the
    // discussion.
    table()->verticalScrollBar()->setValue(0);
    m_panel->changeListType(m_panel->discussButton());
    table()->layoutNow();
    EXPECT_TRUE(m_panel->searchStackView()->isHidden());
    EXPECT_FALSE(m_panel->composer()->isHidden());
    EXPECT_EQ(table()->lastVisibleRow(), 29); // scrolled to the newest row
}

// The note depends on the list being empty, so the same tab is checked before and after a member
// is added.
TEST_F(SideListPanelTest, TheHandUpNoteAndTheNewsButtonFollowTheList)
{
    m_panel->changeListType(m_panel->raiseHand());
    EXPECT_FALSE(m_panel->noRaiseHand()->isHidden());
    addMember(app().handupUsers(), u"2"_s, u"小红"_s, 1);
    m_panel->reloadTable();
    EXPECT_TRUE(m_panel->noRaiseHand()->isHidden());
    EXPECT_EQ(table()->rowHeight(0), 40);

    // The button is shown on the discussion first; it must be hidden by the change to another
    // list, not by having never appeared.
    m_panel->changeListType(m_panel->discussButton());
    m_panel->showNewsButton();
    m_panel->changeListType(m_panel->onlineButton());
    EXPECT_TRUE(m_panel->news()->isHidden());
}

TEST_F(SideListPanelTest, TheSearchFieldFiltersTheMembers)
{
    addMember(app().liveUsers(), u"1"_s, u"小明"_s);
    addMember(app().liveUsers(), u"2"_s, u"Anna"_s);
    m_panel->changeListType(m_panel->onlineButton());
    // Lower case finds "Anna", so the match ignores case, and the other member drops out: 1 row of
    // 2.
    m_panel->searchView()->setText(u"anna"_s);
    EXPECT_EQ(m_panel->model().rowCount(), 1);
    // Blanks alone count as no filter, so both members return.
    m_panel->searchView()->setText(u"  "_s);
    EXPECT_EQ(m_panel->model().rowCount(), 2);
}

TEST_F(SideListPanelTest, RowsExistOnlyForWhatIsOnScreen)
{
    receive(1000);
    table()->layoutNow();
    EXPECT_EQ(table()->rowCount(), 1000);
    // A loose bound: it need not change with small changes of row height, yet it fails if cells
    // are made for the rows off screen.
    EXPECT_LT(table()->visibleCellCount(), 20);
    const auto [first, last] = table()->visibleRows();
    EXPECT_EQ(last, 999);
    auto *cell = static_cast<QVChannelUserCellView *>(table()->cellForRow(999));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->messageModel(), app().messageList().last());
    EXPECT_EQ(cell->index(), 999);
    // The row just above the first visible one has no cell, even though its message is in the
    // list.
    EXPECT_EQ(table()->cellForRow(first - 1), nullptr);
    // Counts the cell widgets in the whole panel, so cells kept hidden after scrolling would make
    // the numbers differ.
    EXPECT_EQ(m_panel->findChildren<QVChannelUserCellView *>().size(), table()->visibleCellCount());
}

// The steps share the furthest point, so their order matters: 100 is new and hides the button, 40
// is behind it, 100 only equals it, and 101 passes it and becomes lastRow().
TEST_F(SideListPanelTest, TheNewsButtonGoesOnlyPastTheFurthestPointSeen)
{
    const struct
    {
        int y;
        bool hidden;
    } steps[] = {{100, true}, {40, false}, {100, false}, {101, true}};
    for (const auto &step : steps) {
        // Shown again before each step, so the result belongs to that step alone.
        m_panel->showNewsButton();
        m_panel->prepareForNewDisplay(step.y);
        EXPECT_EQ(m_panel->news()->isHidden(), step.hidden) << step.y;
    }
    EXPECT_EQ(m_panel->lastRow(), 101);
}

TEST_F(SideListPanelTest, AMessageWhileReadingOlderRowsShowsTheNewsButton)
{
    receive(60);
    table()->verticalScrollBar()->setValue(0);
    table()->layoutNow();
    ASSERT_GT(table()->lastVisibleRow(), 0);
    // Comes from someone else, so the reader keeps their place at scroll value 0 and gets the
    // button instead.
    receive(1);
    EXPECT_FALSE(m_panel->news()->isHidden());
    EXPECT_EQ(table()->verticalScrollBar()->value(), 0);
    m_panel->newsMessage();
    table()->layoutNow();
    EXPECT_TRUE(m_panel->news()->isHidden());
    // 60 + 1 messages make row 60 the newest; the user's own message below makes it 61.
    EXPECT_EQ(table()->lastVisibleRow(), 60);

    table()->verticalScrollBar()->setValue(0);
    table()->layoutNow();
    receive(1, app().openID()); // the user's own message always scrolls to it
    table()->layoutNow();
    EXPECT_EQ(table()->lastVisibleRow(), 61);
}

// The same member is brought on from both lists; only the extras' type differs, 1 from the raised
// hands and 0 from the online list.
TEST_F(SideListPanelTest, BringingAMemberOnSendsCommand8WithTheListsType)
{
    auto member = addMember(app().liveUsers(), u"77"_s, u"小明"_s);
    for (const auto &[tab, type] :
         {std::pair{m_panel->raiseHand(), 1}, std::pair{m_panel->onlineButton(), 0}}) {
        m_panel->changeListType(tab);
        m_panel->upMICWithUserModel(member);
        ASSERT_FALSE(services.commands.isEmpty());
        const auto &command = services.commands.last();
        EXPECT_EQ(command.notifyType, 8);
        EXPECT_EQ(command.target, u"77"_s);
        // The default of -1 keeps a missing or non-numeric type from passing as the expected 0.
        EXPECT_EQ(command.extras.value(u"type"_s).toInt(-1), type);
        // Qt's JSON reports every number as a double, so this asks for a number rather than a
        // string.
        EXPECT_TRUE(command.extras.value(u"type"_s).isDouble());
        EXPECT_EQ(command.extras.value(u"targetName"_s).toString(), u"小明"_s);
    }
}

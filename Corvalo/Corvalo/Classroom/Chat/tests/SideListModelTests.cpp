// The side list's rows per list type, with and without a member search.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"

#include <QSignalSpy>

using namespace chattest;

namespace {

// The lists are filled once per test: two chat rows, three live members and one raised hand. Two
// of the names share a character and one has an accent, which the search cases rely on.
class SideListModelTest : public ChatTest
{
protected:
    void SetUp() override
    {
        app().messageList() = {message(0, u"a"_s, {100, 20}), message(6, u"666"_s, {72, 72})};
        addMember(app().liveUsers(), u"1"_s, u"小明"_s);
        addMember(app().liveUsers(), u"2"_s, u"小红"_s);
        addMember(app().liveUsers(), u"3"_s, u"José"_s);
        addMember(app().handupUsers(), u"2"_s, u"小红"_s, 1);
    }

    // Reads the heights through the size hint, as a view does, so one comparison covers both the
    // number of rows and their sizes.
    QList<qreal> heights(const QVSideListModel &model) const
    {
        QList<qreal> h;
        for (int row = 0; row < model.rowCount(); ++row)
            h.append(model.data(model.index(row), Qt::SizeHintRole).toSizeF().height());
        return h;
    }
};

} // namespace

TEST_F(SideListModelTest, CountsAndHeightsPerListWithAndWithoutSearch)
{
    const struct
    {
        qint64 listType;
        QString search;
        QList<qreal> heights;
        bool noRaiseHand;
    } cases[] = {
        {0, {}, {60, 112}, false},
        {0, u"小"_s, {60, 112}, false}, // the search does not touch the chat
        {1, {}, {40, 40, 40}, false},
        {1, u"小"_s, {40, 40}, false},
        {1, u"   "_s, {40, 40, 40}, false}, // blank counts as no search
        {1, u"jose"_s, {40}, false},        // case and accents ignored
        {1, u"nobody"_s, {}, false},
        {2, {}, {40}, false},
        {2, u"明"_s, {}, true},
        {7, {}, {}, false},
    };
    for (const auto &c : cases) {
        app().setListType(c.listType);
        QVSideListModel model(app());
        // No reload() is needed here: setting the text, even an empty one, fills the rows.
        model.setSearchText(c.search);
        EXPECT_EQ(heights(model), c.heights) << c.listType << " " << c.search.toStdString();
        EXPECT_EQ(model.showsNoRaiseHand(), c.noRaiseHand) << c.listType << " " << c.search.toStdString();
    }
}

TEST_F(SideListModelTest, AnEmptyHandUpListShowsTheNote)
{
    app().setListType(2);
    QVSideListModel model(app());
    model.reload();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.showsNoRaiseHand());
    // This changes the app's list only; the model sees it at the next reload.
    app().removeHandupUsersWithOpenID(u"2"_s);
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.showsNoRaiseHand());
}

TEST_F(SideListModelTest, ClearingTheSearchEmptiesTheResult)
{
    app().setListType(1);
    QVSideListModel model(app());
    model.setSearchText(u"小红"_s);
    ASSERT_EQ(model.tempArray().size(), 1);
    // While a search is active, row numbers refer to the matches, so row 0 is the second live
    // member.
    EXPECT_EQ(model.member(0)->openID, u"2"_s);
    model.setSearchText(u"nobody"_s);
    EXPECT_TRUE(model.tempArray().isEmpty());
    model.setSearchText(u"小"_s);
    model.setSearchText({});
    EXPECT_TRUE(model.tempArray().isEmpty());
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(SideListModelTest, MemberListsShowTheCopyOfTheLastReload)
{
    app().setListType(1);
    QVSideListModel model(app());
    model.reload();
    // A member leaving on the messaging thread does not change the rows under the view.
    app().removeLiveUsersWithOpenID(u"1"_s);
    // The view may still ask for any of the three rows, so the count holds until the model
    // reloads.
    EXPECT_EQ(model.rowCount(), 3);
    model.reload();
    EXPECT_EQ(model.rowCount(), 2);
    // A row out of range, or a message asked for while members are shown, gives null.
    EXPECT_EQ(model.member(5), nullptr);
    EXPECT_EQ(model.message(0), nullptr);
}

TEST_F(SideListModelTest, ChatChangesAreAnnouncedOnlyWhileTheChatIsShown)
{
    app().setListType(0);
    QVSideListModel model(app());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.appendChatRow(message(0, u"c"_s));
    model.replaceChatRow(0, message(0, u"a2"_s));
    // Row 0 was replaced just before, so "a2" is the one that goes, leaving "666" and "c".
    model.removeOldestChatRow();
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(model.rowCount(), 2);

    app().setListType(1);
    model.reload();
    // With members shown, the chat still changes but no signal is sent, as the view would apply it
    // to member rows. "d" joins and "666" goes, which leaves "c" and "d".
    model.appendChatRow(message(0, u"d"_s));
    model.removeOldestChatRow();
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(model.rowCount(), 3); // the member rows
    EXPECT_EQ(model.chatRowCount(), 2);
    EXPECT_EQ(model.chatRow(1)->content->body, u"d"_s);
}

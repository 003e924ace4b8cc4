// Incoming chat: sizing, the 1,000-row cap with the pending uploads, the echo replacing the local
// row, and where the list goes when a message arrives.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Chat/QVIncomingChat.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"

#include <thread>

using namespace chattest;

namespace {

// Plays the list view: the test decides which row is the last visible one, and the counters tell
// whether an arriving message scrolled the list or showed the button.
class FakeList : public QVIncomingChatDelegate
{
public:
    qsizetype lastVisibleChatRow() override { return lastVisible; }
    void scrollChatToLastRow() override { ++scrolls; }
    void showNewsButton() override { ++news; }
    qsizetype lastVisible = 0;
    int scrolls = 0;
    int news = 0;
};

// A message given to m_incoming reaches the message list through the event loop; the model then
// announces the row and the delegate is told where to go. Since m_incoming refers to the model, it
// is declared after it and destroyed first.
class IncomingChatTest : public ChatTest
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<QVSideListModel>(app());
        m_incoming = std::make_unique<QVIncomingChat>(app(), *m_model, loader(), &ChatTest::fileSite);
        m_incoming->setDelegate(&list);
    }

    // Adds a message through the link's path and waits until it landed.
    void receive(const std::shared_ptr<QVMessageModel> &m)
    {
        m_incoming->universalMessageModel(m);
        // A failed ASSERT leaves only this helper, not the calling test, so callers that read the
        // last row still have to check that there is one.
        ASSERT_TRUE(waitFor([&] { return app().messageList().contains(m); }));
    }

    void fill(int rows)
    {
        // Rows are appended directly, without sizing, the cap or the delegate; the reload then
        // brings the model up to date.
        for (int i = 0; i < rows; ++i)
            app().messageList().append(message(0, u"old %1"_s.arg(i)));
        m_model->reload();
    }

    FakeList list;
    std::unique_ptr<QVSideListModel> m_model;
    std::unique_ptr<QVIncomingChat> m_incoming;
};

} // namespace

TEST_F(IncomingChatTest, The1001stMessageDropsTheOldestAndShiftsThePendingRows)
{
    // The list is exactly full, so one more message drops "old 0". All rows move up by one, and
    // the pending rows 3 and 7 must become 2 and 6 to keep pointing at their own messages.
    fill(1000);
    app().addUploadingRow(3);
    app().addUploadingRow(7);
    receive(message(0, u"newest"_s));
    EXPECT_EQ(app().messageList().size(), 1000);
    EXPECT_EQ(m_model->rowCount(), 1000);
    EXPECT_EQ(app().messageList().first()->content->body, u"old 1"_s);
    EXPECT_EQ(app().messageList().last()->content->body, u"newest"_s);
    EXPECT_EQ(app().uploadingRows(), (QList<qint64>{2, 6}));

    // The pending rows are now 2, 6 and 0. The next message drops row 0 together with its entry,
    // and the other two move to 1 and 5.
    app().addUploadingRow(0);
    receive(message(0, u"next"_s));
    EXPECT_EQ(app().uploadingRows(), (QList<qint64>{1, 5})); // the pending row 0 went with its row
}

TEST_F(IncomingChatTest, MessagesAreSizedByKind)
{
    // This picture is 440 wide and is halved to 220 × 150, while the 200 × 300 one keeps its size
    // although it is taller.
    loader().storeData(address(u"Chat/wide.png"_s), pngBytes(440, 300));
    loader().storeData(address(u"Chat/tall.png"_s), pngBytes(200, 300));
    loader().storeData(address(u"Chat/broken.png"_s), QByteArray("no picture"));
    const struct
    {
        qint64 type;
        QString body;
        QSizeF size;
    } cases[] = {
        {1, u"Chat/wide.png"_s, {220, 150}},
        {1, u"Chat/tall.png"_s, {200, 300}},
        {1, u"Chat/broken.png"_s, {0, 0}},
        {1, u"https://evil.example/x.png"_s, {0, 0}}, // not a storage key: not fetched
        {1, u"../../x.png"_s, {0, 0}},
        {6, u"666"_s, {72, 72}},
        {6, u"nonsense"_s, {72, 72}},
        {0, u"你好"_s, QVChatLayout::textBodySize(u"你好"_s)},
    };
    for (const auto &c : cases) {
        // The size starts at -1 × -1, so each expected size, including 0 × 0, must have been set
        // on arrival.
        receive(message(c.type, c.body, {-1, -1}));
        ASSERT_FALSE(app().messageList().isEmpty());
        EXPECT_EQ(app().messageList().last()->content->body, c.body);
        EXPECT_EQ(app().messageList().last()->bodySize, c.size) << c.body.toStdString();
    }
}

TEST_F(IncomingChatTest, BlankBodiesAddNoRow)
{
    for (const QString &body : {QString(), u""_s, u"   "_s, u"\n\t"_s})
        m_incoming->universalMessageModel(message(0, body));
    auto noContent = message(0, u"x"_s);
    noContent->content.reset();
    m_incoming->universalMessageModel(noContent);
    // Messages land in order, so once this one is in the list, a row for any of the blank ones
    // would be there too. A size of 1 therefore proves that they were dropped.
    m_incoming->universalMessageModel(message(0, u"last"_s));
    ASSERT_TRUE(waitFor([&] { return !app().messageList().isEmpty(); }));
    EXPECT_EQ(app().messageList().size(), 1);
}

TEST_F(IncomingChatTest, TheEchoReplacesThePendingLocalRow)
{
    fill(3);
    // The local row has no id yet. The echo carries the same body, which is how it is matched with
    // the pending row 3.
    auto local = message(1, u"Chat/OSX_AB12_1.png"_s, {50, 50}, {});
    app().messageList().append(local);
    m_model->reload();
    app().addUploadingRow(3);
    auto echo = message(1, u"Chat/OSX_AB12_1.png"_s, {50, 50}, u"school-msg-9"_s);
    m_incoming->updateMessageModel(echo);
    ASSERT_TRUE(waitFor([&] { return app().uploadingRows().isEmpty(); }));
    EXPECT_EQ(app().messageList().size(), 4);
    // The echo object itself takes the place of the local one, so the row now has the id and the
    // count stays at 4.
    EXPECT_EQ(app().messageList().at(3), echo);
    EXPECT_EQ(list.scrolls, 0); // only that row is redrawn

    // A relayed picture that matches no pending row is appended.
    m_incoming->updateMessageModel(message(1, u"Chat/other.png"_s));
    ASSERT_TRUE(waitFor([&] { return app().messageList().size() == 5; }));
}

// The button appears when the last visible row is less than the row count minus 2: with 20 rows, 3
// is less than 18, but 18 is not. A last visible row of 0 and the user's own messages scroll
// instead.
TEST_F(IncomingChatTest, ReadingOlderRowsShowsTheNewsButtonForOthersOnly)
{
    app().messageList().clear();
    fill(3);
    const struct
    {
        qsizetype lastVisible;
        bool fromMe;
        int rowsBefore;
        bool news;
    } cases[] = {
        {1, false, 3, false}, // three rows, last visible 1: 1 is not less than 3 - 2
        {0, false, 20, false}, {3, false, 20, true}, {3, true, 20, false}, {18, false, 20, false},
    };
    for (const auto &c : cases) {
        app().messageList().clear();
        // One row fewer than the case says, because the message received below completes the
        // count.
        fill(c.rowsBefore - 1);
        list.lastVisible = c.lastVisible;
        list.news = list.scrolls = 0;
        auto m = message(0, u"new"_s);
        m->from = c.fromMe ? app().openID() : u"someone"_s;
        receive(m);
        EXPECT_EQ(list.news, c.news ? 1 : 0) << c.lastVisible << " " << c.rowsBefore;
        EXPECT_EQ(list.scrolls, c.news ? 0 : 1) << c.lastVisible << " " << c.rowsBefore;
    }
}

TEST_F(IncomingChatTest, WhileAMemberListIsShownChatIsStillCollected)
{
    addMember(app().liveUsers(), u"1"_s, u"小明"_s);
    fill(1000);
    app().setListType(1);
    m_model->reload();
    ASSERT_EQ(m_model->rowCount(), 1);
    // The cap applies here as well: the oldest message goes and the new one is stored, while the
    // visible member row and the delegate are left alone.
    receive(message(0, u"while away"_s));
    EXPECT_EQ(app().messageList().size(), 1000);
    EXPECT_EQ(app().messageList().last()->content->body, u"while away"_s);
    EXPECT_EQ(m_model->rowCount(), 1);
    EXPECT_EQ(list.scrolls + list.news, 0);
}

TEST_F(IncomingChatTest, MessagesFromTheLinkThreadLandInOrderOnTheMainThread)
{
    std::thread link([&] {
        for (int i = 0; i < 50; ++i)
            m_incoming->universalMessageModel(message(0, QString::number(i)));
    });
    // The main event loop does not run during the join, so handing over a message must not wait
    // for the main thread. The messages queue up and land in the wait below.
    link.join();
    ASSERT_TRUE(waitFor([&] { return app().messageList().size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(app().messageList().at(i)->content->body, QString::number(i));
}

/*
 * Exercises QVApp's live, speak and hand-up lists: where an added member lands, how a listed one
 * is replaced and how a removal finds its member. Members are shared objects, so one can stand in
 * several lists and a change to it shows in all of them. The hand-up list also numbers its members
 * and passes the signed-in user's place on to serialNumber() and, by hand and ban state, a value
 * to speakType(). Orders are compared as open ids, while replacement and removal by object are
 * checked on the pointers themselves.
 */
#include "QVAppFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Role 1 is a teacher and 2 a student. The hand-up and ban states have an effect when the member
// is the signed-in user.
QVMember person(const QString &openID, bool teacher, qint64 handup = 0, qint64 ban = 0)
{
    auto m = std::make_shared<QVChannelUserModel>();
    m->openID = openID;
    m->userRole = teacher ? u"1"_s : u"2"_s;
    m->handupState = handup;
    m->banState = ban;
    return m;
}

// Works on a snapshot, so the list's lock is not held while the ids are collected.
QStringList ids(const QVMemberList &list)
{
    QStringList out;
    for (const QVMember &m : list.snapshot())
        out << m->openID;
    return out;
}

QList<quint64> rankings(const QVMemberList &list)
{
    QList<quint64> out;
    for (const QVMember &m : list.snapshot())
        out << m->ranking;
    return out;
}

using Add = void (QVApp::*)(const QVMember &);

// A new teacher goes behind the last teacher in the live list but directly before the last one in
// the speak list: with teachers A and B and student C, adding D gives A,B,D,C and A,D,B,C. With a
// single teacher, the speak and hand-up lists therefore put the new one in front. In a live list
// without teachers a new teacher also comes first, and a student goes to the end.
TEST_F(QVAppTest, TeachersStandAheadByEachListsRule)
{
    const struct
    {
        const char *name;
        // Pointers to members rather than references, because restart() replaces the QVApp before
        // each case.
        Add add;
        QVMemberList &(QVApp::*list)();
        QStringList before; // "T:" marks a teacher
        QString added;
        QStringList after;
    } cases[] = {
        {"live",
         &QVApp::addLiveUsersWithModel,
         &QVApp::liveUsers,
         {u"T:A"_s, u"B"_s},
         u"T:C"_s,
         {u"A"_s, u"C"_s, u"B"_s}},
        {"speak",
         &QVApp::addSpeakUsersWithModel,
         &QVApp::speakUsers,
         {u"T:A"_s, u"B"_s},
         u"T:C"_s,
         {u"C"_s, u"A"_s, u"B"_s}},
        {"handup",
         &QVApp::addHandupUsersWithModel,
         &QVApp::handupUsers,
         {u"T:A"_s, u"B"_s},
         u"T:C"_s,
         {u"C"_s, u"A"_s, u"B"_s}},
        {"live, no teacher",
         &QVApp::addLiveUsersWithModel,
         &QVApp::liveUsers,
         {u"A"_s, u"B"_s},
         u"T:C"_s,
         {u"C"_s, u"A"_s, u"B"_s}},
        {"live, student",
         &QVApp::addLiveUsersWithModel,
         &QVApp::liveUsers,
         {u"T:A"_s, u"B"_s},
         u"C"_s,
         {u"A"_s, u"B"_s, u"C"_s}},
        {"live, two teachers",
         &QVApp::addLiveUsersWithModel,
         &QVApp::liveUsers,
         {u"T:A"_s, u"T:B"_s, u"C"_s},
         u"T:D"_s,
         {u"A"_s, u"B"_s, u"D"_s, u"C"_s}},
        {"speak, two teachers",
         &QVApp::addSpeakUsersWithModel,
         &QVApp::speakUsers,
         {u"T:A"_s, u"T:B"_s, u"C"_s},
         u"T:D"_s,
         {u"A"_s, u"D"_s, u"B"_s, u"C"_s}},
    };
    for (const auto &c : cases) {
        restart();
        const auto make = [](const QString &entry) {
            return person(QString(entry).remove(u"T:"_s), entry.startsWith(u"T:"_s));
        };
        (app().*c.list)().withLock([&](QList<QVMember> &users) {
            // Filled directly under the lock, so the starting order is exactly as written and the
            // placing rules of the add calls don't come into it.
            for (const QString &entry : c.before)
                users << make(entry);
        });
        (app().*c.add)(make(c.added));
        EXPECT_EQ(ids((app().*c.list)()).join(u','), c.after.join(u',')) << c.name;
    }
    EXPECT_EQ(rankings(app().handupUsers()), QList<quint64>{}); // the last case was not the hand-up list
}

// Inserting renumbers the whole list: C in front takes 1, and A and B move from 1 and 2 to 2 and
// 3.
TEST_F(QVAppTest, HandupListRanksEveryMemberByPlace)
{
    app().addHandupUsersWithModel(person(u"A"_s, true));
    app().addHandupUsersWithModel(person(u"B"_s, false));
    EXPECT_EQ(rankings(app().handupUsers()), (QList<quint64>{1, 2}));
    app().addHandupUsersWithModel(person(u"C"_s, true));
    EXPECT_EQ(ids(app().handupUsers()), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(rankings(app().handupUsers()), (QList<quint64>{1, 2, 3}));
}

TEST_F(QVAppTest, AddingAListedMemberReplacesItInPlace)
{
    app().setUserInfo(std::make_shared<QVUserInfoModel>());
    app().userInfo()->openId = u"B"_s;
    for (Add add :
         {&QVApp::addLiveUsersWithModel, &QVApp::addSpeakUsersWithModel, &QVApp::addHandupUsersWithModel}) {
        (app().*add)(person(u"A"_s, false));
        (app().*add)(person(u"B"_s, false));
        (app().*add)(person(u"C"_s, false));
    }
    // Values that a hand-up add would not give here: if B were treated as new, its place would
    // become the serial number and its raised hand would make the speak type 3.
    app().setSerialNumber(7);
    app().setSpeakType(4);
    const QVMember again = person(u"B"_s, false, /*handup*/ 1, /*ban*/ 1);
    for (Add add :
         {&QVApp::addLiveUsersWithModel, &QVApp::addSpeakUsersWithModel, &QVApp::addHandupUsersWithModel})
        (app().*add)(again);
    for (QVMemberList *list : {&app().liveUsers(), &app().speakUsers(), &app().handupUsers()}) {
        EXPECT_EQ(ids(*list), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        // The entry must be the new object itself, not the old one with copied fields.
        EXPECT_EQ(list->at(1), again);
    }
    // One object now stands in all three lists, and its ranking is its place in the hand-up list.
    EXPECT_EQ(again->ranking, 2u);
    EXPECT_EQ(app().serialNumber(), 7); // a replacement does not touch the user's own state
    EXPECT_EQ(app().speakType(), 4);
}

// A raised hand gives speak type 3 and wins over a ban, which alone gives 6; with neither, the 9
// set beforehand stays. The serial number is 2 because A was added first.
TEST_F(QVAppTest, UserRaisingAHandTakesRankingAndSpeakingState)
{
    const struct
    {
        qint64 handup, ban, speakType;
    } cases[] = {{1, 0, 3}, {0, 1, 6}, {1, 1, 3}, {0, 0, 9}};
    for (const auto &c : cases) {
        restart();
        app().setUserInfo(std::make_shared<QVUserInfoModel>());
        app().userInfo()->openId = u"me"_s;
        app().setSpeakType(9);
        app().addHandupUsersWithModel(person(u"A"_s, false));
        app().addHandupUsersWithModel(person(u"me"_s, false, c.handup, c.ban));
        EXPECT_EQ(app().serialNumber(), 2);
        EXPECT_EQ(app().speakType(), c.speakType) << c.handup << "/" << c.ban;
    }
}

// The hand-up list removes by open id even when it is given a member object. Taking out B moves C
// from place 3 to 2, and serialNumber() follows because C is the signed-in user.
TEST_F(QVAppTest, RemovingFromTheHandupListRenumbers)
{
    app().setUserInfo(std::make_shared<QVUserInfoModel>());
    app().userInfo()->openId = u"C"_s;
    for (const char *id : {"A", "B", "C"})
        app().addHandupUsersWithModel(person(QString::fromLatin1(id), false));
    EXPECT_EQ(app().serialNumber(), 3);

    app().removeHandupUsersWithModel(person(u"B"_s, false)); // another object, same open id
    EXPECT_EQ(ids(app().handupUsers()), (QStringList{u"A"_s, u"C"_s}));
    EXPECT_EQ(rankings(app().handupUsers()), (QList<quint64>{1, 2}));
    EXPECT_EQ(app().serialNumber(), 2);

    app().removeHandupUsersWithOpenID(u"C"_s);
    EXPECT_EQ(app().serialNumber(), 2); // not listed any more: keeps its last place
    app().removeHandupUsersWithOpenID(u"A"_s);
    EXPECT_EQ(app().handupUsers().count(), 0);
}

// Removal by open id takes out just the first match, so b and twinOfA remain of the three. In the
// speak list, removal by object needs the very same object, unlike in the hand-up list.
TEST_F(QVAppTest, RemovalsByOpenIdAndByObject)
{
    const QVMember a = person(u"A"_s, false), b = person(u"B"_s, false), twinOfA = person(u"A"_s, false);
    for (const QVMember &m : {a, b, twinOfA})
        app().liveUsers().withLock([&](QList<QVMember> &users) { users << m; }); // a service list may repeat
    app().removeLiveUsersWithOpenID(u"A"_s);
    // Shared pointers compare by address, so this tells twinOfA from a although their open ids are
    // equal.
    EXPECT_EQ(app().liveUsers().snapshot(), (QList<QVMember>{b, twinOfA}));
    app().removeLiveUsersWithModel(twinOfA);
    EXPECT_EQ(ids(app().liveUsers()), QStringList{u"B"_s});

    app().addSpeakUsersWithModel(a);
    app().removeSpeakUsersWithModel(twinOfA); // the same open id but not that member
    EXPECT_EQ(app().speakUsers().count(), 1);
    app().removeSpeakUsersWithModel(a);
    EXPECT_EQ(app().speakUsers().count(), 0);

    // Null members and blank open ids do nothing.
    app().addLiveUsersWithModel(nullptr);
    app().addLiveUsersWithModel(person(u"  "_s, true));
    app().removeLiveUsersWithOpenID(u""_s);
    app().removeHandupUsersWithModel(nullptr);
    EXPECT_EQ(ids(app().liveUsers()), QStringList{u"B"_s});
}

// The first argument of the change calls selects the field: 3 sets micState and 6 upMicState,
// while 7 leaves the ban and up-mic states alone.
TEST_F(QVAppTest, LookUpsAndStateChanges)
{
    const QVMember a = person(u"A"_s, false);
    a->micState = 2;
    app().addLiveUsersWithModel(a);
    app().addSpeakUsersWithModel(a);
    // A second object with the same open id, to show that changeSpeakType() reaches the hand-up
    // list's member as well as the one in the live and speak lists.
    const QVMember handupA = person(u"A"_s, false);
    app().addHandupUsersWithModel(handupA);

    EXPECT_EQ(app().getUserWithOpenID(u"A"_s, app().liveUsers()), a);
    EXPECT_EQ(app().getUserWithOpenID(u"X"_s, app().liveUsers()), nullptr);
    EXPECT_EQ(app().getUserMICWithOpenID(u"A"_s), 2);
    // An open id that is not listed gives 1 as its microphone state.
    EXPECT_EQ(app().getUserMICWithOpenID(u"nobody"_s), 1);

    app().changeSpeakType(3, u"A"_s, 1);
    EXPECT_EQ(a->micState, 1);
    EXPECT_EQ(handupA->micState, 1);
    app().changeSpeakType(7, u"A"_s, 5);
    app().changeUserType(7, a, 5);
    for (const auto *m : {a.get(), handupA.get()}) {
        EXPECT_EQ(m->banState, 0);
        EXPECT_EQ(m->upMicState, 0);
    }
    app().changeUserType(6, a, 1);
    EXPECT_EQ(a->upMicState, 1);
}

// Live state 2 together with canHandup 1 gives 1; the other combinations tried give 2, as does a
// missing classroom record.
TEST_F(QVAppTest, SpeakTypeIsDerivedFromTheClassroomWhenUnset)
{
    const struct
    {
        qint64 liveState, canHandup, expected;
    } cases[] = {{2, 1, 1}, {2, 0, 2}, {3, 1, 2}, {0, 1, 2}};
    for (const auto &c : cases) {
        restart();
        auto channel = std::make_shared<QVChannelModel>();
        channel->liveState = c.liveState;
        channel->canHandup = c.canHandup;
        app().setChannelInfo(channel);
        EXPECT_EQ(app().speakType(), c.expected);
        // Flipping the flag would turn the derived value from 1 to 2 in the first case and from 2
        // to 1 in the second, so an unchanged answer shows that the first read stored it.
        channel->canHandup = 1 - c.canHandup;
        EXPECT_EQ(app().speakType(), c.expected); // stored
    }
    restart();
    EXPECT_EQ(app().speakType(), 2); // no classroom record
    // A negative value is returned as set and does not count as unset.
    app().setSpeakType(-1);
    EXPECT_EQ(app().speakType(), -1);
}

} // namespace

namespace {

using QVAppDeathTest = QVAppTest;

// EXPECT_DEATH runs its statement in a child process, so the abort and the lock held there leave
// the lists of this process as they were. The expected text has to appear on the child's standard
// error.
TEST_F(QVAppDeathTest, ListOperationInsideItsOwnLockAbortsInsteadOfDeadlocking)
{
    app().addLiveUsersWithModel(member(R"({"openID": "A"})"));
    EXPECT_DEATH(
        app().liveUsers().withLock([&](QList<QVMember> &) { app().removeLiveUsersWithOpenID(u"A"_s); }),
        "locked again");
    // Another list's operation inside the loop is allowed.
    app().liveUsers().withLock([&](const QList<QVMember> &users) {
        for (const QVMember &m : users)
            app().addSpeakUsersWithModel(m);
    });
    EXPECT_EQ(app().speakUsers().count(), 1);
}

} // namespace

// Presence on one thread, the classroom on another, over the same lists: run under
// ThreadSanitizer (.ci/tsan) to catch any member field written outside its lock or atomics.
#include "QVAppFixture.h"

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Makes a new object on each call, so the same open id reaches the lists as different objects. Of
// the twelve people used, numbers 0, 5 and 10 are teachers.
QVMember numbered(int i)
{
    auto m = std::make_shared<QVChannelUserModel>();
    m->openID = QString::number(1000000000000LL + i);
    m->userRole = i % 5 == 0 ? u"1"_s : u"2"_s;
    return m;
}

TEST_F(QVAppTest, TwoThreadsOverTheMemberLists)
{
    constexpr int rounds = 2000;
    constexpr int people = 12;
    app().setUserInfo(std::make_shared<QVUserInfoModel>());
    // Set before the second thread starts. Person 3 is the signed-in user, so that thread's
    // hand-up adds also write the serial number read below; r = 9, for instance, gives 63 % 12 =
    // 3.
    app().userInfo()->openId = numbered(3)->openID;

    std::thread presence([&] {
        for (int r = 0; r < rounds; ++r) {
            const QVMember m = numbered(r % people);
            if (r % 3 == 2)
                app().removeLiveUsersWithOpenID(m->openID);
            else
                app().addLiveUsersWithModel(m);
            app().addHandupUsersWithModel(numbered((r * 7) % people));
            app().changeSpeakType(r % 7, m->openID, r);
        }
    });
    qint64 seen = 0;
    for (int r = 0; r < rounds; ++r) {
        const QString id = numbered(r % people)->openID;
        // The shared pointer keeps the member alive even if the other thread takes it off the list
        // in the meantime.
        if (const QVMember m = app().getUserWithOpenID(id, app().liveUsers()))
            seen += m->micState + m->realName().size();
        seen += app().getUserMICWithOpenID(id);
        app().liveUsers().withLock([&](const QList<QVMember> &users) {
            for (const QVMember &m : users)
                seen += m->state;
        });
        // With r a multiple of 4, r * 5 % 12 gives persons 0, 8 and 4 in turn, so hand-up places
        // shift while the other thread adds.
        if (r % 4 == 0)
            app().removeHandupUsersWithOpenID(numbered((r * 5) % people)->openID);
        app().addSpeakUsersWithModel(numbered(r % people));
        app().changeSpeakType(3, id, 2);
        seen += app().serialNumber() + app().speakType();
    }
    // No writer is left after the join, so the lists and their members can be checked without
    // further locking.
    presence.join();
    // Summing gives the reads a visible use; serialNumber() alone adds at least 1 per round.
    EXPECT_GT(seen, 0);

    // Every list still holds each open id at most once, teachers first, and the hand-up
    // rankings equal the places.
    for (QVMemberList *list : {&app().liveUsers(), &app().handupUsers(), &app().speakUsers()}) {
        QSet<QString> unique;
        bool studentSeen = false;
        for (const QVMember &m : list->snapshot()) {
            EXPECT_FALSE(unique.contains(m->openID));
            unique.insert(m->openID);
            if (!m->isTeacher())
                studentSeen = true;
            else
                EXPECT_FALSE(studentSeen) << m->openID.toStdString();
        }
    }
    const QList<QVMember> handup = app().handupUsers().snapshot();
    for (qsizetype i = 0; i < handup.size(); ++i)
        EXPECT_EQ(handup[i]->ranking, quint64(i + 1));
}

} // namespace

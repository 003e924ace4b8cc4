// A classroom window against the stand-in school on the test's own loopback address (see
// ClassroomStandIn.h), with the steps of the entry road checked.
#pragma once

#include "ClassroomFakes.h"
#include "ClassroomStandIn.h"
#include "SchoolFixture.h"

class ClassroomWindowTest : public ::testing::Test, public ClassroomStandIn
{
protected:
    void SetUp() override
    {
        const QString error = startClassroom(schoolTestAddress());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void TearDown() override { stopClassroom(); }

    // The entry road: authorise, connect the messaging link, run the entry requests.
    void enterClassroom(const QString &openID = kStudent)
    {
        const QString failure = enterRoom(openID);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
};

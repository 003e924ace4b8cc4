// A classroom window against the stand-in school on the test's own loopback address (see
// ClassroomStandIn.h), with the steps of the entry road checked.
#pragma once

#include "ClassroomFakes.h"
#include "ClassroomStandIn.h"
#include "LessonCourseware.h"
#include "LessonScript.h"
#include "SchoolFixture.h"
#include "ScriptedLesson.h"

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

// The same with the lesson's courseware on the school and the scripted teacher's actions at hand.
class ScriptedClassroomTest : public ClassroomWindowTest
{
protected:
    void SetUp() override
    {
        ClassroomWindowTest::SetUp();
        school::serveLessonCourseware(*m_school);
        m_lesson = std::make_unique<school::ScriptedLesson>(*m_messaging, kTeacher, kChannel);
        m_perform =
            school::LessonPlayer::teacherActions(*m_teacher, *m_lesson, QStringLiteral("https://") + m_https);
    }
    void TearDown() override
    {
        m_perform = {};
        m_lesson.reset();
        ClassroomWindowTest::TearDown();
    }

    std::unique_ptr<school::ScriptedLesson> m_lesson;
    school::LessonPlayer::Perform m_perform;
};

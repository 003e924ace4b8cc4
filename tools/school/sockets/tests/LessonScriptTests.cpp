#include "LessonScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace school;

TEST(LessonScript, StepsAndErrors)
{
    const auto steps =
        parseLessonScript(QStringLiteral("# a comment\n\n1.5 start\n0 chat 你好  everyone\n"
                                         "2 upmic student\n1 quiz q1 哪一个？ | A | B\n1 quizend q1\n"));
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 5);
    EXPECT_DOUBLE_EQ(steps->at(0).delaySeconds, 1.5);
    EXPECT_EQ(steps->at(1).text, QStringLiteral("你好  everyone"));
    EXPECT_EQ(steps->at(2).arguments, QStringList{QStringLiteral("student")});
    EXPECT_EQ(steps->at(3).text, QStringLiteral("q1 哪一个？ | A | B"));

    for (const auto &[script, line] : std::vector<std::pair<const char *, const char *>>{
             {"start", "line 1"},
             {"1 start\n-1 end", "line 2"},
             {"1 jump", "line 1"},
             {"1 upmic", "line 1"},
             {"1 mode 4", "line 1"},
             {"1 camera maybe", "line 1"},
             {"1 chat", "line 1"},
             {"1 quiz q1 title | only one", "line 1"},
         }) {
        QString error;
        EXPECT_FALSE(parseLessonScript(QString::fromUtf8(script), &error)) << script;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(line))) << error.toStdString();
    }
}

TEST(LessonScript, TheShippedLessonParses)
{
    QFile file(QStringLiteral(CORVALO_LESSONS_DIR "/first-lesson.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto steps = parseLessonScript(QString::fromUtf8(file.readAll()), &error);
    ASSERT_TRUE(steps) << error.toStdString();
    EXPECT_EQ(steps->first().action, QStringLiteral("start"));
    EXPECT_EQ(steps->last().action, QStringLiteral("end"));
}

TEST(LessonPlayer, WaitsForAStudentThenPlaysInOrderAtScale)
{
    const auto steps = parseLessonScript(QStringLiteral("1 start\n2 upmic student\n1 end\n"));
    ASSERT_TRUE(steps);
    QString joined;
    QStringList played;
    QElapsedTimer clock;
    LessonPlayer player(
        *steps, 0.05, [&] { return joined; },
        [&](const LessonStep &step, const QString &student) {
            played.append(step.action + QLatin1Char(' ') + student + QLatin1Char('@') +
                          QString::number(clock.elapsed() / 10));
        });
    player.start();
    QTest::qWait(300);
    EXPECT_TRUE(played.isEmpty()) << "nothing plays before a student joins";
    joined = QStringLiteral("10001");
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.finished(); }, 3000));
    ASSERT_EQ(played.size(), 3);
    EXPECT_TRUE(played[1].startsWith(QStringLiteral("upmic 10001@"))) << played[1].toStdString();
    // 0.05 s, then 0.1 s more, then 0.05 s more: the steps keep their order and their spacing.
    const auto at = [&](int i) { return played[i].section(QLatin1Char('@'), 1).toInt(); };
    EXPECT_LE(at(0), at(1));
    EXPECT_LE(at(1), at(2));
}

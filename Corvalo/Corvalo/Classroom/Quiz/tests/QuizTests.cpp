/*
 * Drives QVQuizEntry through quiz messages and checks the window it opens, the answer it sends and
 * the snip it ends. The fixture gives the entry its services as lambdas over its own members, so
 * what the entry does lands in the sent and events lists and in FakeSnip, where the tests read it.
 * A message carries a model and a type: in these tests 1 opens a question, 2 leaves the window as
 * it is and 3 ends it. The channel's anchorID has to be set first, because only a model from that
 * ID is taken as the teacher's.
 */
#include "Corvalo/Classroom/Quiz/QVQuizEntry.h"
#include "Corvalo/Models/QVChannelModel.h"
#include "QVAppFixture.h"
#include "QVSnipManaging.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps what the tests need to know of a snip: whether one is running, how often it was ended, and
// whether the last end came with a real image.
struct FakeSnip : QVSnipManaging
{
    bool isWorking() const override { return working; }
    void endCapture(const QImage &image) override
    {
        working = false;
        ++ended;
        withImage = !image.isNull();
    }
    bool working = false;
    int ended = 0;
    bool withImage = false;
};

// The pair's number becomes the option's place, while the option ID counts up in list order. With
// {{1, Stone}, {2, Apple}}, Apple gets place 2 and ID opt-2; with {{5, Out}} the only option gets
// place 5 but ID opt-1.
std::shared_ptr<TestPaperModel> question(const QString &from, qint64 templ,
                                         QList<std::pair<quint64, QString>> options)
{
    auto model = std::make_shared<TestPaperModel>();
    model->questionID = u"q-7"_s;
    model->title = u"Which one is a fruit?"_s;
    model->questionTemplate = templ;
    model->from = from;
    int id = 0;
    for (const auto &[index, text] : options)
        model->options.append(Option{text, u"opt-%1"_s.arg(++id), index});
    return model;
}

class QuizTest : public QVAppTest
{
protected:
    void SetUp() override
    {
        auto channel = std::make_shared<QVChannelModel>();
        // The teacher's ID for all tests here; question() calls with another sender stand for a
        // student.
        channel->anchorID = u"20001"_s;
        app().setChannelInfo(channel);
        QVQuizEntry::Services services;
        services.app = &app();
        services.snipManager = [this] { return &snip; };
        services.window.sendTestPaper = [this](const TestPaperModel &model, qint64 type) {
            // The list stores a copy of the model, so an answer can still be checked after its
            // window has closed.
            sent.append({model, type});
        };
        services.window.reportEvent = [this](const QString &name) { events.append(name); };
        services.parentWindow = [this] { return &classroom; };
        entry = std::make_unique<QVQuizEntry>(services);
        classroom.resize(800, 600);
        classroom.show();
    }

    QWidget classroom;
    FakeSnip snip;
    QList<std::pair<TestPaperModel, qint64>> sent;
    QStringList events;
    // Declared last and so destroyed first, while the lists, the snip and the classroom widget
    // that its service lambdas point to still exist.
    std::unique_ptr<QVQuizEntry> entry;
};

} // namespace

TEST_F(QuizTest, RowsFollowTheTemplateAndTheirPlaces)
{
    // Template 1 shows the bare option text, and template 2 puts the option's place in front of
    // it, so Apple at place 2 is the row to compare.
    for (const auto &[templ, second] :
         std::vector<std::pair<qint64, QString>>{{1, u"Apple"_s}, {2, u"选项2：Apple"_s}}) {
        // Four options go in, but only places 1 and 2 have a row to fill. Places 5 and 0 fall
        // outside the rows, and neither may spill into the empty rows 3 and 4.
        entry->testPaperWithModel(
            question(u"20001"_s, templ, {{1, u"Stone"_s}, {2, u"Apple"_s}, {5, u"Out"_s}, {0, u"Zero"_s}}),
            1);
        QVTestPaperViewController *window = entry->testPaperVC();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->optionTitle()->text(), u"Which one is a fruit?"_s);
        EXPECT_EQ(window->option(2)->answer()->text(), second);
        EXPECT_TRUE(window->option(1)->isVisibleTo(window));
        EXPECT_FALSE(window->option(3)->isVisibleTo(window)) << "no option has place 3";
        EXPECT_FALSE(window->option(4)->isVisibleTo(window));
        window->close();
    }
    // A later option with the same place replaces the earlier one.
    entry->testPaperWithModel(question(u"20001"_s, 2, {{3, u"First"_s}, {3, u"Second"_s}}), 1);
    EXPECT_EQ(entry->testPaperVC()->option(3)->option().optionDes, u"Second"_s);
}

TEST_F(QuizTest, OneClickAnswersTheTeacherAndCloses)
{
    entry->testPaperWithModel(question(u"20001"_s, 2, {{1, u"Stone"_s}, {2, u"Apple"_s}}), 1);
    // A QPointer turns null if the window is deleted on closing, so the wait further down can test
    // it without touching a dead object.
    QPointer<QVTestPaperViewController> window = entry->testPaperVC();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QTest::mouseClick(window->option(2), Qt::LeftButton);
    // Stops the test here on a wrong count, because the next lines index sent[0].
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].second, 2);
    EXPECT_EQ(sent[0].first.questionID, u"q-7"_s);
    // The answer carries the clicked option alone, not the whole question: row 2 was built second,
    // hence opt-2.
    ASSERT_EQ(sent[0].first.options.size(), 1);
    EXPECT_EQ(sent[0].first.options[0].optionID, u"opt-2"_s);
    EXPECT_EQ(events, QStringList{u"答题-提交答题"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 10000));
    // The end after the answer only forgets the window.
    entry->testPaperWithModel(question(u"20001"_s, 2, {}), 3);
    EXPECT_EQ(entry->testPaperVC(), nullptr);
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(QuizTest, StartEndAndReplacement)
{
    entry->testPaperWithModel(question(u"20001"_s, 2, {{1, u"A"_s}}), 1);
    QPointer<QVTestPaperViewController> first = entry->testPaperVC();
    // Starts a second question without ending the first, so both windows are alive when their
    // pointers are compared.
    entry->testPaperWithModel(question(u"20001"_s, 2, {{1, u"B"_s}}), 1);
    QPointer<QVTestPaperViewController> second = entry->testPaperVC();
    EXPECT_NE(first, second) << "the newer question takes the place";
    EXPECT_TRUE(first && first->isVisible()) << "the older window stays until answered or closed";
    entry->testPaperWithModel(question(u"20001"_s, 2, {}), 2);
    EXPECT_EQ(entry->testPaperVC(), second) << "a submitted message changes nothing";
    entry->testPaperWithModel(question(u"20001"_s, 2, {}), 3);
    // The end closes only the window that the entry currently holds, which is the second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second || !second->isVisible(); }, 10000));
    EXPECT_EQ(entry->testPaperVC(), nullptr);
}

TEST_F(QuizTest, OnlyTheTeacherPutsQuestionsAndEachMessageEndsASnip)
{
    // Set by hand so that an unwanted endCapture() would show, as that call clears the flag.
    snip.working = true;
    entry->testPaperWithModel(question(u"10002"_s, 2, {{1, u"A"_s}}), 1);
    EXPECT_EQ(entry->testPaperVC(), nullptr) << "a student's quiz is ignored";
    EXPECT_TRUE(snip.working) << "and leaves the snip alone";
    for (const qint64 type : {1, 2, 3}) {
        // Set again in every round, because the previous message's endCapture() cleared it.
        snip.working = true;
        entry->testPaperWithModel(question(u"20001"_s, 2, {{1, u"A"_s}}), type);
        EXPECT_FALSE(snip.working) << type;
        EXPECT_FALSE(snip.withImage);
    }
    // One end for each of the teacher's three messages; the student's message added none.
    EXPECT_EQ(snip.ended, 3);
}

TEST_F(QuizTest, HoverHighlightsUnlessTheConnectionIsLost)
{
    entry->testPaperWithModel(question(u"20001"_s, 2, {{1, u"A"_s}}), 1);
    QVTestPaperViewController *window = entry->testPaperVC();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QVOptionView *row = window->option(1);
    // The events are built and sent to the row directly, so the result does not depend on where
    // the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->isHighlighted());
    EXPECT_EQ(row->grab().toImage().pixelColor(row->width() - 3, row->height() / 2),
              QColor(0x1E, 0x93, 0xFA));
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->isHighlighted());
    // The controls read the process's abnormal state.
    QVApp::sharedApp().setIsAbnormal(true);
    QApplication::sendEvent(row, &enter);
    EXPECT_FALSE(row->isHighlighted());
    // The flag belongs to the shared application object, so it is put back before the test ends.
    // The checks before it are EXPECT and not ASSERT, so a failed one still reaches this line.
    QVApp::sharedApp().setIsAbnormal(false);
}

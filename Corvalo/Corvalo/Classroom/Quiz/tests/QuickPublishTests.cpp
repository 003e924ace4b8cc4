#include "Corvalo/Classroom/Quiz/QVQuickPublishQuestionViewController.h"
#include "Corvalo/Models/QVChannelUserModel.h"

#include <QChart>
#include <QChartView>
#include <QJsonDocument>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QVMember member(const QString &openID, const QString &name)
{
    return QVChannelUserModel::fromJson(QJsonObject{{u"openID"_s, openID}, {u"realName"_s, name}});
}

QList<QVMember> classOfThree()
{
    return {member(u"20001"_s, u"王老师"_s), member(u"10001"_s, u"小明"_s), member(u"10002"_s, u"小红"_s),
            member(u"10003"_s, u"小刚"_s)};
}

struct Recorder : QVQuickPublishQuestionViewControllerDelegate
{
    void publishQuickQuestion(const QStringList &options) override { published = options; }
    void recyclingQuestionAnswers() override { ++collected; }
    void closeAnswerWindow() override { ++closed; }
    QStringList published;
    int collected = 0, closed = 0;
};

// The colour the window shows at a point of one of its widgets.
QColor shownAt(QWidget *window, QWidget *widget, QPoint point)
{
    const QImage picture = window->grab().toImage();
    return picture.pixelColor(widget->mapTo(window, point) * picture.devicePixelRatio());
}

bool near(const QColor &shown, const QColor &wanted)
{
    return qAbs(shown.red() - wanted.red()) < 12 && qAbs(shown.green() - wanted.green()) < 12 &&
           qAbs(shown.blue() - wanted.blue()) < 12;
}

const QColor kBlue(0x1e, 0x93, 0xfa);

} // namespace

TEST(QuickQuestionTally, CountsAndSharesWithZeroOneAndThreeAnswers)
{
    struct Case
    {
        QList<std::pair<QString, QString>> answers; // (from, option)
        QList<int> buckets;
        QList<qsizetype> counts;
        QStringList shares;
    };
    for (const Case &c : std::vector<Case>{
             {{}, {0}, {3}, {u"占比100.0%"_s}},
             {{{u"10001"_s, u"2"_s}}, {0, 2}, {2, 1}, {u"占比66.7%"_s, u"占比33.3%"_s}},
             {{{u"10001"_s, u"2"_s}, {u"10002"_s, u"2"_s}, {u"10003"_s, u"4"_s}},
              {2, 4},
              {2, 1},
              {u"占比66.7%"_s, u"占比33.3%"_s}},
         }) {
        SCOPED_TRACE(c.answers.size());
        QVQuickQuestionTally tally;
        tally.publish(u"q1"_s, classOfThree(), u"20001"_s);
        for (const auto &[from, option] : c.answers)
            EXPECT_TRUE(tally.addOtherOptions(u"q1"_s, from, option));
        EXPECT_FALSE(tally.addOtherOptions(u"other"_s, u"10001"_s, u"1"_s)) << "another question's answer";
        EXPECT_EQ(tally.answeredTitle(), u" 已有%1人作答"_s.arg(c.answers.size()));
        tally.collect();
        EXPECT_EQ(tally.statisticsPersonCount(), 3)
            << "the participants given at publishing, not the teacher";
        EXPECT_EQ(tally.nonEmptyBuckets(), c.buckets);
        for (int i = 0; i < c.buckets.size(); ++i) {
            EXPECT_EQ(tally.datasArr()[size_t(c.buckets[i])].size(), c.counts[i]);
            EXPECT_EQ(tally.shareText(c.buckets[i]), c.shares[i]);
        }
    }
    QVQuickQuestionTally empty;
    empty.publish(u"q2"_s, {}, u"20001"_s);
    empty.collect();
    EXPECT_EQ(empty.statisticsPersonCount(), 0);
    EXPECT_EQ(empty.shareText(1), u"占比0.0%"_s) << "nobody to count divides by nothing";
    EXPECT_EQ(QVQuickQuestionTally::getDataColor(1, 1), QColor(99, 182, 255));
    EXPECT_EQ(QVQuickQuestionTally::getDataColor(7, 1).alpha(), 0);
}

TEST(QuickPublishQuestion, EditPublishCollectAndDetails)
{
    QVQuickPublishQuestionViewController publisher;
    Recorder recorder;
    publisher.setDelegate(&recorder);
    publisher.setQuestionID(u"q1"_s);
    publisher.setLiveUsersArr(classOfThree(), u"20001"_s);
    publisher.show();
    publisher.editButton()->click();
    EXPECT_EQ(publisher.shownOptions(), 4);

    // Deleting down to two options disables every delete button.
    publisher.deleteOption(4);
    publisher.deleteOption(3);
    EXPECT_EQ(publisher.shownOptions(), 2);
    EXPECT_EQ(publisher.optionArr(), (QStringList{u"你的答案是?"_s, u"1"_s, u"2"_s}));
    EXPECT_FALSE(publisher.deleteButton(1)->isEnabled());
    EXPECT_TRUE(publisher.addButton()->isVisible());
    publisher.addOption();
    EXPECT_EQ(publisher.shownOptions(), 3);

    // A field is cut at 40 characters and its counter turns red there.
    publisher.sendBecomeFirstResponder(publisher.questionEdit(1));
    EXPECT_EQ(publisher.isEditingTag(), 3001);
    QTest::keyClicks(publisher.questionEdit(1), QString(45, u'x'));
    QTest::qWait(0);
    EXPECT_EQ(publisher.questionEdit(1)->text().size(), 40);
    EXPECT_EQ(publisher.counter(1)->text(), u"40/40"_s);
    EXPECT_EQ(publisher.optionArr().value(1), u"1"_s + QString(39, u'x'));

    publisher.publishQuestion();
    EXPECT_EQ(recorder.published, publisher.optionArr());
    publisher.addOtherOptions(u"q1"_s, u"10001"_s, u"1"_s);
    publisher.addOtherOptions(u"q1"_s, u"10002"_s, u"1"_s);
    EXPECT_EQ(publisher.answersPill()->text(), u" 已有2人作答"_s);

    publisher.recyclingAnswers();
    EXPECT_EQ(recorder.collected, 1);
    auto *series = qobject_cast<QPieSeries *>(publisher.chartView()->chart()->series().value(0));
    ASSERT_TRUE(series);
    ASSERT_EQ(series->count(), 2) << "unanswered and option 1";
    EXPECT_EQ(series->slices()[0]->color(), QColor(255, 139, 120));
    EXPECT_EQ(series->slices()[1]->label(), u"66.7 %"_s);

    publisher.moreAction();
    ASSERT_EQ(publisher.statisticsRows().size(), 2);
    publisher.showDetailPersonNameAction(1);
    EXPECT_EQ(publisher.openDetailRow(), 1);
    publisher.showDetailPersonNameAction(1);
    EXPECT_EQ(publisher.openDetailRow(), -1);
    publisher.knowAction();
    EXPECT_EQ(recorder.closed, 1);
}

TEST(QuickPublishQuestion, OpensOnTheDefaultQuestionWithEditAndSecondPublish)
{
    QVQuickPublishQuestionViewController publisher;
    Recorder recorder;
    publisher.setDelegate(&recorder);
    publisher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&publisher));
    EXPECT_TRUE(publisher.publishedView()->isVisible());
    EXPECT_FALSE(publisher.editor()->isVisible());
    for (QPushButton *button : {publisher.editButton(), publisher.secondPublishButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(button->isVisible());
        // The edit button is outlined in blue, the publish button filled with it.
        EXPECT_TRUE(near(shownAt(&publisher, button, {0, button->height() / 2}), kBlue));
    }
    EXPECT_TRUE(near(shownAt(&publisher, publisher.secondPublishButton(),
                             {4, publisher.secondPublishButton()->height() / 2}),
                     kBlue));
    EXPECT_FALSE(
        near(shownAt(&publisher, publisher.editButton(), {4, publisher.editButton()->height() / 2}), kBlue))
        << "the edit button is only outlined";

    // Edit: the editor replaces the waiting question; its own publish button sends the change.
    QTest::mouseClick(publisher.editButton(), Qt::LeftButton);
    EXPECT_TRUE(publisher.editor()->isVisible());
    EXPECT_FALSE(publisher.publishedView()->isVisible());
    publisher.questionEdit(0)->selectAll();
    QTest::keyClicks(publisher.questionEdit(0), u"Colour?"_s);
    QTest::mouseClick(publisher.publishButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.published, (QStringList{u"Colour?"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_TRUE(publisher.publishedView()->isVisible());
    EXPECT_FALSE(publisher.tagRow()->isVisible());
    for (QPushButton *button :
         {publisher.editButton(), publisher.publishButton(), publisher.secondPublishButton()})
        EXPECT_FALSE(button->isVisible()) << button->text().toStdString();
    EXPECT_TRUE(publisher.collectButton()->isVisible());
    EXPECT_TRUE(publisher.answersPill()->isVisible());

    // The second publish button sends the default question as it stands.
    QVQuickPublishQuestionViewController fresh;
    Recorder direct;
    fresh.setDelegate(&direct);
    fresh.show();
    QTest::mouseClick(fresh.secondPublishButton(), Qt::LeftButton);
    EXPECT_EQ(direct.published, (QStringList{u"你的答案是?"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_TRUE(fresh.collectButton()->isVisible());
}

TEST(QuickPublishQuestion, TheTabsSwitchTheirStackViewsAndTheirLook)
{
    QVQuickPublishQuestionViewController publisher;
    publisher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&publisher));
    QPushButton *quick = publisher.quickAnswerTab(), *library = publisher.questionLibraryTab();
    const QColor tagRow(0xed, 0xf0, 0xf5);
    struct Case
    {
        QPushButton *click, *selected, *other;
        bool quickShown;
    };
    for (const Case &c : {Case{library, library, quick, false}, Case{quick, quick, library, true}}) {
        SCOPED_TRACE(c.click->text().toStdString());
        QTest::mouseClick(c.click, Qt::LeftButton);
        EXPECT_EQ(publisher.quickAnswerStackView()->isVisible(), c.quickShown);
        EXPECT_EQ(publisher.answerLibraryStackView()->isVisible(), !c.quickShown);
        // The selected tab: white with its blue line at the left; the other lies on the tag row.
        EXPECT_TRUE(near(shownAt(&publisher, c.selected, {0, c.selected->height() / 2}), kBlue));
        EXPECT_TRUE(near(shownAt(&publisher, c.selected, {8, 3}), Qt::white));
        EXPECT_TRUE(near(shownAt(&publisher, c.other, {0, c.other->height() / 2}), tagRow));
        EXPECT_TRUE(near(shownAt(&publisher, c.other, {8, 3}), tagRow));
    }
}

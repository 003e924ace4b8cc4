/*
 * Runs one quick question from editing through publishing to its results, on three stacked pages.
 * m_optionArr is the shared text: entry 0 is the question and the entries after it are the
 * options, and the editor fields, published labels and delegate all work from it. Publishing hands
 * the members to m_tally, incoming answers go to the tally and refresh the pill, and collecting
 * draws the tally's buckets as a pie chart with a legend. From there the user can open a table of
 * names per bucket or close the window, and the delegate hears of publishing, collecting and
 * closing.
 */
#include "Corvalo/Classroom/Quiz/QVQuickPublishQuestionViewController.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "QVLog.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Field i carries the tag 3000 + i, so tag 3002 is option 2 and 3000 itself is the question.
constexpr int kFieldTag = 3000;
const QString kFilledButton =
    u"QPushButton { background: #1e93fa; color: white; border-radius: 4px; padding: 6px 18px; }"_s;

// Plain text matters here because the labels show typed questions and members' names, which Qt
// could otherwise take for rich text.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *filledButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setStyleSheet(kFilledButton);
    return button;
}

// A legend chip: the bucket's tint, a mark in its colour and "Option%@" or "未作答".
QWidget *legendChip(int bucket, QWidget *parent)
{
    auto *chip = new QWidget(parent);
    chip->setFixedSize(100, 20);
    chip->setAttribute(Qt::WA_StyledBackground);
    // Only the red, green and blue parts are used below; the style sheet writes the 0.2 opacity
    // itself.
    const QColor tint = QVQuickQuestionTally::getDataColor(bucket, 0.2);
    chip->setStyleSheet(u"background: rgba(%1, %2, %3, 0.2); border-radius: 10px;"_s.arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue()));
    auto *mark = new QWidget(chip);
    mark->setGeometry(10, 8, 5, 4);
    mark->setStyleSheet(
        u"background: %1; border-radius: 0px;"_s.arg(QVQuickQuestionTally::getDataColor(bucket, 1).name()));
    auto *text = plainLabel(bucket == 0 ? u"未作答"_s : u"Option%1"_s.arg(bucket), chip);
    text->setGeometry(15, 0, 85, 20);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(u"background: transparent"_s);
    return chip;
}

} // namespace

// The Qt::Window flag makes this a window of its own even with a parent. m_optionArr must hold all
// five entries before setUpUI() runs, since makeEditor() indexes it directly.
QVQuickPublishQuestionViewController::QVQuickPublishQuestionViewController(QWidget *parent)
    : QWidget(parent, Qt::Window), m_optionArr{u"你的答案是?"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}
{
    setWindowTitle(u"晴川网校"_s);
    resize(750, 538);
    setUpUI();
}

// Only stores the values; the tally receives them in publishQuestion(), so a list set after
// publishing does not change a running count.
void QVQuickPublishQuestionViewController::setLiveUsersArr(const QList<QVMember> &members,
                                                           const QString &teacherOpenID)
{
    m_liveUsersArr = members;
    m_teacherOpenID = teacherOpenID;
}

// Builds the tab column and the two areas it switches between. The content view comes first
// because the tab column and both areas are created as its children.
void QVQuickPublishQuestionViewController::setUpUI()
{
    setStyleSheet(
        u"QVQuickPublishQuestionViewController, QVQuickPublishQuestionView { background: white; }"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_contentView = new QVQuickPublishQuestionView(this);
    m_contentView->setAttribute(Qt::WA_StyledBackground);
    m_contentView->setDelegate(this);
    outer->addWidget(m_contentView);

    auto *row = new QHBoxLayout(m_contentView);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeTagRow());

    m_quickAnswerStackView = new QWidget(m_contentView);
    auto *quick = new QVBoxLayout(m_quickAnswerStackView);
    m_pill = new QPushButton(u" 已有0人作答"_s, m_quickAnswerStackView);
    m_pill->setStyleSheet(u"background: rgb(255, 247, 221); border-radius: 5px; padding: 4px 10px;"_s);
    m_pill->hide();
    quick->addWidget(m_pill, 0, Qt::AlignHCenter);
    m_pages = new QStackedWidget(m_quickAnswerStackView);
    m_editor = makeEditor();
    m_published = makePublished();
    m_pages->addWidget(m_editor);
    m_pages->addWidget(m_published);
    // recyclingAnswers() selects this page by its index, 2, so it has to stay the third one added.
    m_pages->addWidget(makeResults());
    quick->addWidget(m_pages, 1);
    row->addWidget(m_quickAnswerStackView, 1);

    m_answerLibraryStackView = new QWidget(m_contentView);
    m_answerLibraryStackView->hide();
    row->addWidget(m_answerLibraryStackView, 1);

    // The default question waits as it would be published: edit it or publish it as it stands.
    fillPublishedLabels();
    m_pages->setCurrentWidget(m_published);
    // Touches both tabs and both areas, so it has to wait until all four exist.
    quickAnswer();
}

QWidget *QVQuickPublishQuestionViewController::makeTagRow()
{
    m_tagRow = new QWidget(m_contentView);
    m_tagRow->setObjectName(u"tagRow"_s);
    m_tagRow->setAttribute(Qt::WA_StyledBackground);
    m_tagRow->setStyleSheet(u"#tagRow { background: #edf0f5; }"_s);
    m_tagRow->setFixedWidth(120);
    auto *column = new QVBoxLayout(m_tagRow);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    m_quickTab = new QPushButton(u"快速答题"_s, m_tagRow);
    m_libraryTab = new QPushButton(u"题库"_s, m_tagRow);
    for (QPushButton *tab : {m_quickTab, m_libraryTab}) {
        tab->setFixedHeight(40);
        column->addWidget(tab);
    }
    column->addStretch(1);
    connect(m_quickTab, &QPushButton::clicked, this, &QVQuickPublishQuestionViewController::quickAnswer);
    connect(m_libraryTab, &QPushButton::clicked, this,
            &QVQuickPublishQuestionViewController::questionLibrary);
    return m_tagRow;
}

void QVQuickPublishQuestionViewController::selectTab(QPushButton *selected, QPushButton *other)
{
    // The selected tab carries a 2 x 40 line at its left edge.
    selected->setStyleSheet(
        u"QPushButton { background: white; color: #1e93fa; border: none; border-left: 2px solid #1e93fa; }"_s);
    // The unselected tab keeps a transparent line of the same width, so its text does not shift
    // when the selection changes.
    other->setStyleSheet(
        u"QPushButton { background: %1; color: black; border: none; border-left: 2px solid transparent; }"_s
            .arg(QVQuickQuestionTally::getDataColor(-1, 1).name(QColor::HexArgb)));
}

void QVQuickPublishQuestionViewController::quickAnswer()
{
    selectTab(m_quickTab, m_libraryTab);
    m_answerLibraryStackView->hide();
    m_quickAnswerStackView->show();
}

void QVQuickPublishQuestionViewController::questionLibrary()
{
    selectTab(m_libraryTab, m_quickTab);
    m_quickAnswerStackView->hide();
    m_answerLibraryStackView->show();
}

// Builds the question field and four option rows. Field 0 sits directly in the column with no row
// or delete button, which is why loops over m_optionRows and m_deleteButtons start at 1.
QWidget *QVQuickPublishQuestionViewController::makeEditor()
{
    auto *editor = new QWidget(this);
    auto *column = new QVBoxLayout(editor);
    for (int i = 0; i < 5; ++i) {
        QWidget *host = editor;
        if (i > 0) {
            m_optionRows[size_t(i)] = new QVOptionBGView(editor);
            m_optionRows[size_t(i)]->setDelegate(this);
            m_optionRows[size_t(i)]->setAttribute(Qt::WA_StyledBackground);
            m_optionRows[size_t(i)]->setStyleSheet(
                u"QVOptionBGView { background: #F6F8FC; border-radius: 4px; }"_s);
            host = m_optionRows[size_t(i)];
        }
        auto *frame = new QWidget(host);
        // The border rules select this name, so the field and counter inside the frame do not get
        // a border too.
        frame->setObjectName(u"frame"_s);
        frame->setAttribute(Qt::WA_StyledBackground);
        m_editFrames[size_t(i)] = frame;
        auto *frameRow = new QHBoxLayout(frame);
        auto *edit = new QVSupportTextField(m_optionArr[i], frame);
        // sendBecomeFirstResponder() and refreshCounter() read this back to find the field's
        // index.
        edit->setProperty("tag", kFieldTag + i);
        edit->setFrame(false);
        edit->setQvTextFieldDelegate(this);
        // textEdited fires for the user's typing and not for setText(), so refilling or shortening
        // a field from code does not come back through textChanged().
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) { textChanged(i, text); });
        m_edits[size_t(i)] = edit;
        auto *counter = plainLabel({}, frame);
        counter->hide();
        m_counters[size_t(i)] = counter;
        frameRow->addWidget(edit, 1);
        frameRow->addWidget(counter);
        if (i == 0) {
            column->addWidget(frame);
            continue;
        }
        auto *row = new QHBoxLayout(host);
        row->addWidget(plainLabel(u"选项%1"_s.arg(i), host));
        row->addWidget(frame, 1);
        auto *remove = new QPushButton(host);
        remove->setFixedSize(20, 20);
        // Stays disabled until the pointer enters the row while more than two options are shown.
        remove->setEnabled(false);
        connect(remove, &QPushButton::clicked, this, [this, i] { deleteOption(i); });
        m_deleteButtons[size_t(i)] = remove;
        row->addWidget(remove);
        column->addWidget(host);
    }
    for (QWidget *frame : m_editFrames)
        frame->setStyleSheet(u"#frame { border: 1px solid #e9e9e9; border-radius: 4px; }"_s);
    m_addButton = new QPushButton(u"添加选项"_s, editor);
    connect(m_addButton, &QPushButton::clicked, this, &QVQuickPublishQuestionViewController::addOption);
    // All four option rows start out visible, so there is nothing to add until one is deleted.
    m_addButton->hide();
    column->addWidget(m_addButton, 0, Qt::AlignLeft);
    m_publishButton = filledButton(u"发布"_s, editor);
    connect(m_publishButton, &QPushButton::clicked, this,
            &QVQuickPublishQuestionViewController::publishQuestion);
    column->addStretch(1);
    column->addWidget(m_publishButton, 0, Qt::AlignHCenter);
    return editor;
}

QWidget *QVQuickPublishQuestionViewController::makePublished()
{
    auto *published = new QWidget(this);
    auto *column = new QVBoxLayout(published);
    for (int i = 0; i < 5; ++i) {
        m_publishedLabels[size_t(i)] = plainLabel({}, published);
        column->addWidget(m_publishedLabels[size_t(i)]);
    }
    column->addStretch(1);
    m_editButton = new QPushButton(u"编辑"_s, published);
    m_editButton->setStyleSheet(
        u"QPushButton { background: white; color: #1e93fa; border: 1px solid #1e93fa; border-radius: 4px; padding: 6px 18px; }"_s);
    connect(m_editButton, &QPushButton::clicked, this, &QVQuickPublishQuestionViewController::editQuestion);
    m_secondPublishButton = filledButton(u"发布"_s, published);
    connect(m_secondPublishButton, &QPushButton::clicked, this,
            &QVQuickPublishQuestionViewController::publishQuestion);
    m_collectButton = filledButton(u"收回答案"_s, published);
    connect(m_collectButton, &QPushButton::clicked, this,
            &QVQuickPublishQuestionViewController::recyclingAnswers);
    // Takes the place of the edit and publish buttons once the question is out.
    m_collectButton->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_secondPublishButton);
    buttons->addWidget(m_collectButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return published;
}

// Copies m_optionArr into the labels and hides the ones past its end: with a question and two
// options, labels 0 to 2 show and 3 and 4 are hidden. Edits reach this page when this runs again
// at publishing.
void QVQuickPublishQuestionViewController::fillPublishedLabels()
{
    for (int i = 0; i < 5; ++i) {
        m_publishedLabels[size_t(i)]->setText(m_optionArr.value(i));
        m_publishedLabels[size_t(i)]->setVisible(i < m_optionArr.size());
    }
}

QWidget *QVQuickPublishQuestionViewController::makeResults()
{
    auto *results = new QWidget(this);
    auto *column = new QVBoxLayout(results);
    m_chartTitle = plainLabel({}, results);
    column->addWidget(m_chartTitle, 0, Qt::AlignHCenter);
    m_legend = new QWidget(results);
    m_legend->setFixedHeight(24);
    column->addWidget(m_legend);
    m_chartView = new QChartView(results);
    m_chartView->setMinimumHeight(350);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    column->addWidget(m_chartView, 1);
    m_statistics = new QWidget(results);
    // Shares the column with the chart and stays hidden until moreAction() swaps the two.
    m_statistics->hide();
    m_statisticsCount = plainLabel({}, m_statistics);
    m_statisticsCount->move(20, 20);
    column->addWidget(m_statistics, 1);
    auto *buttons = new QHBoxLayout;
    auto *more = filledButton(u"更多"_s, results);
    connect(more, &QPushButton::clicked, this, &QVQuickPublishQuestionViewController::moreAction);
    auto *know = filledButton(u"知道了"_s, results);
    connect(know, &QPushButton::clicked, this, &QVQuickPublishQuestionViewController::knowAction);
    buttons->addStretch(1);
    buttons->addWidget(more);
    buttons->addWidget(know);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return results;
}

// Clears the mark from every frame and counter before marking the focused field, so at most one
// looks active.
void QVQuickPublishQuestionViewController::sendBecomeFirstResponder(QVSupportTextField *field)
{
    for (QWidget *frame : m_editFrames)
        frame->setStyleSheet(u"#frame { border: 1px solid #e9e9e9; border-radius: 4px; }"_s);
    for (QLabel *counter : m_counters)
        counter->hide();
    const int tag = field->property("tag").toInt();
    const int index = tag - kFieldTag;
    m_editFrames[size_t(index)]->setStyleSheet(
        u"#frame { border: 1px solid #1e93fa; border-radius: 4px; }"_s);
    refreshCounter(field);
    // Remembers the last focused option for deleteOption(). The question is left out because
    // deleting an option never moves it.
    if (tag != kFieldTag)
        m_isEditingTag = tag;
}

void QVQuickPublishQuestionViewController::refreshCounter(QVSupportTextField *field)
{
    const int index = field->property("tag").toInt() - kFieldTag;
    QLabel *counter = m_counters[size_t(index)];
    // Counts UTF-16 units, so a character outside the basic plane, such as many emoji, counts as
    // two.
    const qsizetype length = field->text().size();
    counter->setText(u"%1/%2"_s.arg(length).arg(kMaxLength));
    // Turns red on reaching the limit, not just beyond it.
    counter->setStyleSheet(length < kMaxLength ? u"color: #8E8E8E"_s : u"color: #FF0000"_s);
    counter->show();
}

// Cuts the text to kMaxLength, then copies the field's own text to m_optionArr, so the list
// receives the shortened version and not the raw input.
void QVQuickPublishQuestionViewController::textChanged(int index, const QString &text)
{
    QVSupportTextField *field = m_edits[size_t(index)];
    if (text.size() > kMaxLength)
        field->setText(text.left(kMaxLength));
    // The counter refresh waits for the event loop, and the guarded pointer skips it if the field
    // has been destroyed by then.
    QPointer<QVSupportTextField> guard(field);
    QTimer::singleShot(0, this, [this, guard] {
        if (guard)
            refreshCounter(guard);
    });
    if (index < m_optionArr.size())
        m_optionArr[index] = field->text();
}

// Asks for visibility relative to the editor, so rows count as shown even while another page is in
// front; isVisible() would then give 0.
int QVQuickPublishQuestionViewController::shownOptions() const
{
    int shown = 0;
    for (int i = 1; i <= 4; ++i)
        shown += m_optionRows[size_t(i)]->isVisibleTo(m_editor) ? 1 : 0;
    return shown;
}

// Shows the first hidden row, keeping rows and list aligned: with two options the list has three
// entries, the new one gets index 3, and row 3 appears. Rows 1 and 2 are not looked at because the
// delete buttons are disabled once two options remain.
void QVQuickPublishQuestionViewController::addOption()
{
    m_optionArr.append(QString());
    for (int row : {3, 4}) {
        if (!m_optionRows[size_t(row)]->isVisibleTo(m_editor)) {
            m_optionRows[size_t(row)]->show();
            if (row == 4)
                m_addButton->hide();
            return;
        }
    }
}

// Hides the last visible row instead of the clicked one and moves the texts up. With options A, B,
// C and D, deleting 2 hides row 4, removes B from the list and refills rows 1 to 3 with A, C and
// D.
void QVQuickPublishQuestionViewController::deleteOption(int index)
{
    for (int row : {4, 3, 2}) {
        if (m_optionRows[size_t(row)]->isVisibleTo(m_editor)) {
            m_optionRows[size_t(row)]->hide();
            m_edits[size_t(row)]->clear();
            break;
        }
    }
    if (index < m_optionArr.size())
        m_optionArr.removeAt(index);
    refillFields();
    // The text being edited moved up one row, so the focus follows it: with tag 3004 and option 2
    // deleted, 4 > 2 gives tag 3003 and row 3 takes the focus.
    if (m_isEditingTag - kFieldTag > index) {
        m_isEditingTag -= 1;
        m_edits[size_t(m_isEditingTag - kFieldTag)]->setFocus();
    }
    // After a deletion at most three rows are shown, so there is room for another.
    m_addButton->show();
    // Two options are the minimum. The pointer is still over a row whose button was enabled on
    // entry, so the buttons are switched off here without waiting for it to leave.
    if (shownOptions() == 2) {
        for (int row = 1; row <= 4; ++row) {
            m_deleteButtons[size_t(row)]->setEnabled(false);
            m_deleteButtons[size_t(row)]->setIcon({});
        }
    }
}

// Entries past the end of the list come back as empty strings, which blanks the unused fields. The
// question in field 0 is left alone.
void QVQuickPublishQuestionViewController::refillFields()
{
    for (int i = 1; i < 5; ++i)
        m_edits[size_t(i)]->setText(m_optionArr.value(i));
}

// Offers deletion on the hovered row alone, found by comparing pointers, and not at all while two
// or fewer options are shown.
void QVQuickPublishQuestionViewController::QVOptionBGViewEntered(QVOptionBGView *view)
{
    if (shownOptions() <= 2)
        return;
    for (int row = 1; row <= 4; ++row) {
        if (m_optionRows[size_t(row)] == view) {
            m_deleteButtons[size_t(row)]->setEnabled(true);
            m_deleteButtons[size_t(row)]->setIcon(QVControl::imageNamed(u"删除"_s));
        }
    }
}

// Has no check on the number of options, so a button enabled on entry is reset even if the count
// has dropped since.
void QVQuickPublishQuestionViewController::QVOptionBGViewExited(QVOptionBGView *view)
{
    for (int row = 1; row <= 4; ++row) {
        if (m_optionRows[size_t(row)] == view) {
            m_deleteButtons[size_t(row)]->setEnabled(false);
            m_deleteButtons[size_t(row)]->setIcon({});
        }
    }
}

void QVQuickPublishQuestionViewController::editQuestion()
{
    m_pages->setCurrentWidget(m_editor);
}

// Serves the publish buttons of both pages. It freezes the question by hiding the tabs and the
// edit and publish buttons, which leaves collecting as the next step.
void QVQuickPublishQuestionViewController::publishQuestion()
{
    m_pill->show();
    fillPublishedLabels();
    m_chartTitle->setText(m_optionArr.value(0));
    m_pages->setCurrentWidget(m_published);
    m_tagRow->hide();
    for (QPushButton *button : {m_publishButton, m_secondPublishButton, m_editButton})
        button->hide();
    m_collectButton->show();
    // The pill's title is read from the tally, so the tally has to take the question and its
    // members first.
    m_tally.publish(m_questionID, m_liveUsersArr, m_teacherOpenID);
    m_pill->setText(m_tally.answeredTitle());
    if (auto *delegate = m_delegate.get())
        delegate->publishQuickQuestion(m_optionArr);
}

// The pill changes only when the tally reports true for the answer; otherwise its title stays as
// it was.
void QVQuickPublishQuestionViewController::addOtherOptions(const QString &questionID, const QString &from,
                                                           const QString &selectedOptionID)
{
    if (m_tally.addOtherOptions(questionID, from, selectedOptionID))
        m_pill->setText(m_tally.answeredTitle());
}

void QVQuickPublishQuestionViewController::recyclingAnswers()
{
    if (auto *delegate = m_delegate.get())
        delegate->recyclingQuestionAnswers();
    // The results page comes to the front before it is filled, because setChartViewData() places
    // the legend chips by the legend's current width.
    m_pages->setCurrentIndex(2);
    setChartViewData();
}

// Calls collect() on the tally before reading any buckets, then rebuilds the chart and legend from
// those that are not empty. Bucket 0 holds the members without an answer, and bucket n those who
// chose option n.
void QVQuickPublishQuestionViewController::setChartViewData()
{
    m_tally.collect();
    auto *series = new QPieSeries;
    series->setPieSize(0.7);
    const QList<int> buckets = m_tally.nonEmptyBuckets();
    for (int bucket : buckets) {
        const qsizetype count = m_tally.datasArr()[size_t(bucket)].size();
        QPieSlice *slice =
            series->append(bucket == 0 ? u"未作答"_s : u"Option%1"_s.arg(bucket), double(count));
        slice->setColor(QVQuickQuestionTally::getDataColor(bucket, 1));
        slice->setBorderColor(Qt::white);
        slice->setBorderWidth(4);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelColor(Qt::black);
        slice->setLabelArmLengthFactor(0.15);
    }
    // Labels need a second pass: a slice's percentage depends on the sum of all slices, which is
    // known once the last one is appended.
    for (QPieSlice *slice : series->slices()) {
        // One decimal, dropped when it is zero: 1 of 3 gives "33.3 %", while 1 of 4 gives "25.0
        // %", shortened to "25 %".
        slice->setLabel(u"%1 %"_s.arg(slice->percentage() * 100, 0, 'f', 1).replace(u".0 %"_s, u" %"_s));
        slice->setLabelVisible(true);
        QFont font = slice->labelFont();
        font.setPointSize(16);
        slice->setLabelFont(font);
    }
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(2000);
    // Setting a new chart hands the previous one back to the caller, so it is deleted here once
    // the view has let go of it.
    QChart *old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;

    // Direct children only: each chip deletes its own mark and text, and listing those as well
    // would delete them twice.
    qDeleteAll(m_legend->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // Chips step by 90, and 45 is half a step. With a legend 600 wide and three buckets the first
    // lands at 300 + 5 - 135 = 170, the next at 260 and 350.
    const double first = m_legend->width() / 2.0 + 5 - 45.0 * double(buckets.size());
    for (int i = 0; i < buckets.size(); ++i) {
        QWidget *chip = legendChip(buckets[i], m_legend);
        chip->move(int(first + 90 * i), 2);
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        chip->show();
    }
}

void QVQuickPublishQuestionViewController::moreAction()
{
    m_chartView->hide();
    m_legend->hide();
    createStatisticsView();
}

// Makes one row per non-empty bucket, with its head count, share and a button for the names, plus
// a hidden list of those names. Positions are left to layOutStatisticsRows().
void QVQuickPublishQuestionViewController::createStatisticsView()
{
    qDeleteAll(m_statisticsRows);
    m_statisticsRows.clear();
    m_detailLists.clear();
    // -1 means no list of names is open.
    m_openDetail = -1;
    m_statisticsCount->setText(u"参与统计人数：%1人"_s.arg(m_tally.statisticsPersonCount()));
    m_statisticsCount->adjustSize();
    for (int bucket : m_tally.nonEmptyBuckets()) {
        const QStringList &names = m_tally.datasArr()[size_t(bucket)];
        auto *row = new QWidget(m_statistics);
        row->setObjectName(u"row"_s);
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(u"#row { border: 1px solid rgb(237, 240, 245); }"_s);
        QWidget *chip = legendChip(bucket, row);
        chip->setGeometry(41, 10, 80, 20);
        plainLabel(u"%1人"_s.arg(names.size()), row)->move(161, 12);
        plainLabel(m_tally.shareText(bucket), row)->move(281, 12);
        auto *detail = new QPushButton(row);
        detail->setIcon(QVControl::imageNamed(u"显示器"_s));
        // Counts rows, not buckets: with buckets 0, 2 and 3, bucket 2 gets index 1. The row and
        // its list are appended together, so one index serves both.
        const int index = int(m_statisticsRows.size());
        connect(detail, &QPushButton::clicked, this, [this, index] { showDetailPersonNameAction(index); });
        detail->setObjectName(u"detail"_s);
        auto *list = new QScrollArea(m_statistics);
        list->setStyleSheet(u"background: rgb(246, 248, 252)"_s);
        auto *namesLabel = plainLabel(names.join(u"     "_s), list);
        namesLabel->setWordWrap(true);
        namesLabel->setMinimumHeight(60);
        list->setWidget(namesLabel);
        list->hide();
        m_statisticsRows.append(row);
        m_detailLists.append(list);
        row->show();
    }
    // The layout reads this panel's width, so the panel is shown before the rows are placed.
    m_statistics->show();
    layOutStatisticsRows();
}

// Stacks rows of 40 and, below the open one, its list of 100. If the first row starts at 115, the
// second starts at 155, or at 255 while the first is open.
void QVQuickPublishQuestionViewController::layOutStatisticsRows()
{
    int y = m_statisticsCount->geometry().bottom() + 80;
    // Rows are at least 600 wide, which keeps the button at the right edge clear of the texts even
    // if the panel is still narrow.
    const int width = qMax(m_statistics->width(), 600);
    for (int i = 0; i < m_statisticsRows.size(); ++i) {
        m_statisticsRows[i]->setGeometry(0, y, width, 40);
        if (auto *detail = m_statisticsRows[i]->findChild<QPushButton *>(u"detail"_s)) {
            detail->setGeometry(width - 61, 10, 20, 20);
            detail->setIcon(QVControl::imageNamed(i == m_openDetail ? u"删除"_s : u"显示器"_s));
        }
        y += 40;
        m_detailLists[i]->setVisible(i == m_openDetail);
        if (i == m_openDetail) {
            m_detailLists[i]->setGeometry(0, y, width, 100);
            y += 100;
        }
    }
}

// At most one list is open: clicking the open row closes it, and clicking another moves the
// opening there.
void QVQuickPublishQuestionViewController::showDetailPersonNameAction(int row)
{
    m_openDetail = m_openDetail == row ? -1 : row;
    layOutStatisticsRows();
}

void QVQuickPublishQuestionViewController::knowAction()
{
    // Goes through closeEvent(), so this button and the window's own close control notify the
    // delegate in the same way.
    close();
}

void QVQuickPublishQuestionViewController::closeEvent(QCloseEvent *event)
{
    if (auto *delegate = m_delegate.get())
        delegate->closeAnswerWindow();
    QWidget::closeEvent(event);
}

// A thousand-message lesson: 1,000 chat rows of mixed text appended one by one through incoming
// chat, the list scrolled to each as it arrives, as a ratio to a bare QListView over a
// QStandardItemModel given the same texts and scrolled the same way (goal: at most 2x). The heap
// the thousand rows add to each shown, empty list is reported as a ratio too (goal: at most 2x), and
// the heap the rows after the first screenful add (the chat's row widgets exist for one screenful).
#include "BenchClock.h"
#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/Classroom/Chat/QVIncomingChat.h"
#include "Corvalo/Classroom/Chat/QVSideListPanel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "TemporaryAppSetup.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 1000;

class NoServices : public QVChatServices
{
public:
    void sendMessage(const QString &, qint64, bool) override {}
    void uploadFile(const QByteArray &, const QString &, std::function<void(double)>,
                    std::function<void(const QJsonObject &)>, std::function<void()>) override
    {}
    void startCapture() override {}
    void sendClassroomCMD(qint64, const QString &, const QJsonObject &) override {}
};

QStringList mixedTexts()
{
    const QStringList samples{
        u"好的"_s,
        u"老师，这一题我没有听懂，可以再讲一遍吗？"_s,
        u"See https://example.com/lesson/3 for the slides."_s,
        u"The quick brown fox jumps over the lazy dog, and then it jumps back again over the fence."_s,
        u"666"_s,
        u"第二段：我们今天学习现在完成时，请大家注意 have 和 has 的用法，以及过去分词的变化。"_s,
    };
    QStringList texts;
    for (int i = 0; i < kRows; ++i)
        texts.append(samples.at(i % samples.size()) + u" #"_s + QString::number(i));
    return texts;
}

std::shared_ptr<QVMessageModel> textMessage(const QString &text)
{
    auto m = std::make_shared<QVMessageModel>();
    m->content = std::make_shared<QVMessageContentModel>();
    m->content->body = text;
    m->content->name = u"小明"_s;
    m->content->userRole = u"2"_s;
    m->message_id = u"id"_s;
    m->from = u"peer"_s;
    return m;
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Lets a shown window be exposed and painted once, so that its backing store is not counted as rows.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

struct Run
{
    double seconds = 0;
    size_t heap = 0;   // what the rows add to the shown, empty list
    size_t growth = 0; // what the rows after the first screenful add
};

constexpr int kScreenful = 20;

Run bareList(const QStringList &texts)
{
    auto start = CorvaloBench::now();
    auto *model = new QStandardItemModel;
    auto *view = new QListView;
    view->setModel(model);
    view->setWordWrap(true);
    view->resize(260, 600);
    view->show();
    settle();
    const size_t before = heapInUse();
    size_t screenful = before;
    for (const QString &text : texts) {
        model->appendRow(new QStandardItem(text));
        view->scrollTo(model->index(model->rowCount() - 1, 0));
        QCoreApplication::processEvents();
        if (model->rowCount() == kScreenful)
            screenful = heapInUse();
    }
    const size_t after = heapInUse();
    Run run{CorvaloBench::secondsSince(start), after - before, after - screenful};
    delete view;
    delete model;
    return run;
}

Run chatList(const QStringList &texts, QVApp &app, QVImageLoader &loader)
{
    NoServices services;
    app.messageList().clear();
    auto start = CorvaloBench::now();
    auto *panel = new QVSideListPanel(app, services, loader, [] { return u"https://files.example"_s; });
    panel->resize(260, 730); // a table of 600, as the bare list
    panel->show();
    settle();
    const size_t before = heapInUse();
    size_t screenful = before;
    for (const QString &text : texts) {
        panel->incomingChat().universalMessageModel(textMessage(text));
        QCoreApplication::processEvents();
        if (app.messageList().size() == kScreenful)
            screenful = heapInUse();
    }
    const size_t after = heapInUse();
    Run run{CorvaloBench::secondsSince(start), after - before, after - screenful};
    const int rows = int(texts.size());
    if (panel->tableView()->rowCount() != rows || panel->tableView()->lastVisibleRow() != rows - 1)
        qFatal("the chat list did not end on its last row");
    delete panel;
    app.messageList().clear();
    return run;
}

void AppendAndScrollAgainstBareListView(benchmark::State &state)
{
    QTemporaryDir dir;
    const QVApp::Setup setup = temporaryAppSetup(dir);
    QVApp app(setup);
    QVImageLoader loader(dir.filePath(u"Caches/QVImageCache"_s));
    const QStringList texts = mixedTexts();
    // One of each first, so that fonts and styles are loaded before anything is timed. A label in the
    // chat's text font stays alive meanwhile: the bare list's font is the application's own and is
    // never released, the chat's font engine (and its glyphs) would otherwise be.
    bareList(texts.mid(0, 20));
    chatList(texts.mid(0, 20), app, loader);
    QLabel keepFont(texts.mid(0, 6).join(u'\n'));
    keepFont.setFont(QVChatLayout::textFont());
    keepFont.grab();

    double baseline = 0, candidate = 0;
    double baselineHeap = 0, candidateHeap = 0, baselineGrowth = 0, candidateGrowth = 0;
    for (auto _ : state) {
        const Run bare = bareList(texts);
        const Run chat = chatList(texts, app, loader);
        baseline += bare.seconds;
        candidate += chat.seconds;
        baselineHeap += double(bare.heap);
        candidateHeap += double(chat.heap);
        baselineGrowth += double(bare.growth);
        candidateGrowth += double(chat.growth);
    }
    state.counters["ratio_to_bare_list_view"] = candidate / baseline;
    state.counters["heap_ratio_to_bare_list_view"] = candidateHeap / baselineHeap;
    state.counters["row_heap_ratio_to_bare_list_view"] = candidateGrowth / baselineGrowth;
    state.counters["bare_heap_kb"] = baselineHeap / 1024 / double(state.iterations());
    state.counters["chat_heap_kb"] = candidateHeap / 1024 / double(state.iterations());
    state.counters["bare_ms"] = 1000 * baseline / double(state.iterations());
    state.counters["chat_ms"] = 1000 * candidate / double(state.iterations());
}
BENCHMARK(AppendAndScrollAgainstBareListView)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// A whiteboard page of 2,000 strokes of 50 points each, rendered by the overlay (splines included), as a
// ratio to drawing the same polylines with a bare QPainter into an image of the same size (goal: at most 2x).
// A hostile page, four strokes of forty points a million units wide over and around the page, as a ratio
// to the same strokes eight units wide (goal: at most 2x; unbounded it was about 70x).
#include "BenchClock.h"
#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"
#include "Corvalo/Messages/PPTModel.h"

#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<PPTModel> busyPage()
{
    auto model = std::make_shared<PPTModel>();
    model->messageBody->width = 1280;
    model->messageBody->height = 720;
    QRandomGenerator random(7);
    for (int stroke = 0; stroke < 2000; ++stroke) {
        auto line = std::make_shared<CmdDrawLine>();
        line->color = QStringLiteral("blue");
        line->lineWidth = 3;
        QPointF at(random.bounded(1280), random.bounded(720));
        for (int point = 0; point < 50; ++point) {
            at += QPointF(random.bounded(21) - 10, random.bounded(21) - 10);
            line->lineArray() << at;
        }
        model->messageBody->cmdSet()->cmdDrawLineArray << line;
    }
    return model;
}

// A page-sized overlay whose start size is known, as after its first drawing pass.
void placePageSized(QVDrawView &view)
{
    view.resize(1280, 720);
    view.setStartSize(QSizeF(1280, 720));
    view.setDispalySize(QSizeF(1440, 900));
}

// Seconds of one render of the page by the overlay.
double timedRender(QVDrawView &view, const std::shared_ptr<PPTModel> &page)
{
    const auto start = CorvaloBench::now();
    view.drawLineAndTextWith(page);
    benchmark::DoNotOptimize(view.bitmap().constBits());
    return CorvaloBench::secondsSince(start);
}

void RenderAgainstBarePolylines(benchmark::State &state)
{
    const std::shared_ptr<PPTModel> page = busyPage();
    QVDrawView view;
    placePageSized(view);

    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        const auto start = CorvaloBench::now();
        QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::blue, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            for (const auto &line : page->messageBody->cmdSet()->cmdDrawLineArray)
                painter.drawPolyline(line->lineArray().constData(), int(line->lineArray().size()));
        }
        benchmark::DoNotOptimize(image.constBits());
        baseline += CorvaloBench::secondsSince(start);
        candidate += timedRender(view, page);
    }
    state.counters["ratio_to_bare_polylines"] = candidate / baseline;
}
BENCHMARK(RenderAgainstBarePolylines)->Unit(benchmark::kMillisecond)->Iterations(10);

std::shared_ptr<PPTModel> crossingStrokes(double width)
{
    auto model = std::make_shared<PPTModel>();
    model->messageBody->width = 1280;
    model->messageBody->height = 720;
    for (int stroke = 0; stroke < 4; ++stroke) {
        auto line = std::make_shared<CmdDrawLine>();
        line->color = QStringLiteral("blue");
        line->lineWidth = width;
        for (int i = 0; i < 40; ++i)
            line->lineArray() << QPointF((i * 733 + stroke * 97) % 2000 - 360,
                                         (i * 421 + stroke * 61) % 1400 - 340);
        model->messageBody->cmdSet()->cmdDrawLineArray << line;
    }
    return model;
}

void HostileWidthAgainstAPlainPen(benchmark::State &state)
{
    const std::shared_ptr<PPTModel> plain = crossingStrokes(8);
    const std::shared_ptr<PPTModel> hostile = crossingStrokes(1e6);
    QVDrawView view;
    placePageSized(view);

    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += timedRender(view, plain);
        candidate += timedRender(view, hostile);
    }
    state.counters["ratio_to_plain_pen"] = candidate / baseline;
}
BENCHMARK(HostileWidthAgainstAPlainPen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

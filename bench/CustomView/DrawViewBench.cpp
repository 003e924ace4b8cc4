// A whiteboard page of 2,000 strokes of 50 points each, rendered by the overlay (splines included), as a
// ratio to drawing the same polylines with a bare QPainter into an image of the same size (goal: at most 2x).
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

void RenderAgainstBarePolylines(benchmark::State &state)
{
    const std::shared_ptr<PPTModel> page = busyPage();
    QVDrawView view;
    view.resize(1280, 720);
    view.setStartSize(QSizeF(1280, 720));
    view.setDispalySize(QSizeF(1440, 900));

    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        auto start = CorvaloBench::now();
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

        start = CorvaloBench::now();
        view.drawLineAndTextWith(page);
        benchmark::DoNotOptimize(view.bitmap().constBits());
        candidate += CorvaloBench::secondsSince(start);
    }
    state.counters["ratio_to_bare_polylines"] = candidate / baseline;
}
BENCHMARK(RenderAgainstBarePolylines)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

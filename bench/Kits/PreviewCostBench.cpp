// The stand-in's preview cost: one second of the synthetic 640 x 360 video (15 frames) delivered
// through video sinks and painted by the kit's render views into three tiles, against painting the
// same frames with a bare QPainter into three tile images, in the same run (goal: at most 1.5x).
// CPU time of the calling thread is measured, so painting elsewhere cannot hide in the figure.
#include "LocalMedia/TestPattern.h"
#include "LocalMedia/VideoRenderView.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <memory>

namespace {

constexpr int kFramesPerSecond = 15;
constexpr QSize kTileSize{320, 180};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Second
{
    std::vector<QImage> images;
    std::vector<QVideoFrame> frames;

    Second()
    {
        for (int i = 0; i < kFramesPerSecond; ++i) {
            images.push_back(LocalMedia::testPatternImage(QStringLiteral("teacher"), i));
            frames.push_back(LocalMedia::videoFrameFromImage(images.back()));
        }
    }
};

void PreviewIntoThreeTilesAgainstBareQPainter(benchmark::State &state)
{
    const Second second;
    std::array<std::unique_ptr<LocalMedia::VideoRenderView>, 3> views;
    std::array<QImage, 3> viewTargets;
    std::array<QImage, 3> bareTargets;
    for (int t = 0; t < 3; ++t) {
        views[t] = std::make_unique<LocalMedia::VideoRenderView>();
        views[t]->resize(kTileSize);
        viewTargets[t] = QImage(kTileSize, QImage::Format_ARGB32_Premultiplied);
        bareTargets[t] = QImage(kTileSize, QImage::Format_ARGB32_Premultiplied);
    }
    const QRect tile(QPoint(), kTileSize);
    const QRectF placed = LocalMedia::placeFrame(LocalMedia::kPatternSize, tile, LocalMedia::ScaleMode::Crop);

    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        for (const QImage &image : second.images) {
            for (QImage &target : bareTargets) {
                QPainter painter(&target);
                painter.setClipRect(tile);
                painter.drawImage(placed, image);
            }
        }
        baseline += threadCpuSeconds() - start;

        start = threadCpuSeconds();
        for (const QVideoFrame &frame : second.frames) {
            for (int t = 0; t < 3; ++t) {
                views[t]->videoSink()->setVideoFrame(frame);
                views[t]->render(&viewTargets[t], QPoint(), QRegion(), QWidget::DrawChildren);
            }
        }
        candidate += threadCpuSeconds() - start;
        benchmark::DoNotOptimize(viewTargets[0].constBits());
        benchmark::DoNotOptimize(bareTargets[0].constBits());
    }
    const double seconds = double(state.iterations());
    state.counters["standin_cpu_ms_per_video_second"] = candidate / seconds * 1000;
    state.counters["bare_qpainter_cpu_ms_per_video_second"] = baseline / seconds * 1000;
    state.counters["ratio_to_bare_qpainter"] = candidate / baseline;
}
BENCHMARK(PreviewIntoThreeTilesAgainstBareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

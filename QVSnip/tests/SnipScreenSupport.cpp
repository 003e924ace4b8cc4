/*
 * Drives the desktop from outside the process and reads back what it shows. The mouse helpers
 * build on one another down to a blocking xdotool process, then spin the event loop for a fixed
 * time so that Qt handles the input before the caller goes on. The button stays down after
 * pressAt, so a later release must follow. The colour helpers judge pixels of the picture that
 * grabDesktop joins from all screens.
 */
#include "SnipScreenSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace SnipScreen {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start, runs past 10 seconds, crashes or exits with another code than 0
    // gives false. The wait blocks without handling Qt events.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool xdotool(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

namespace {
QStringList at(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}
} // namespace

void moveTo(QPoint global)
{
    xdotool(at(global));
    settle(60);
}

void pressAt(QPoint global)
{
    // Move and press go out in one xdotool call, so the press lands on the point just reached.
    xdotool(at(global) << QStringLiteral("mousedown") << QStringLiteral("1"));
    settle(60);
}

void dragTo(QPoint global)
{
    moveTo(global);
}

void release()
{
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    settle(60);
}

void clickAt(QPoint global)
{
    pressAt(global);
    release();
}

void dragSelect(QPoint from, QPoint to)
{
    pressAt(from);
    // The stop in the middle gives a move event between the ends: (700, 500) to (900, 700) passes
    // (800, 600).
    dragTo((from + to) / 2);
    dragTo(to);
    release();
}

bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        // The condition is asked before the clock, so one that comes true during the last wait
        // still counts.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

void settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

QImage grabDesktop(const QString &saveAs)
{
    const auto screens = QGuiApplication::screens();
    QRect desktop;
    for (QScreen *screen : screens)
        desktop = desktop.united(screen->geometry());
    QImage image(desktop.size(), QImage::Format_RGB32);
    // Places no screen covers stay black, such as those below a shorter second screen.
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QScreen *screen : screens) {
        const QRect g = screen->geometry();
        painter.drawPixmap(g.topLeft(), screen->grabWindow(0, 0, 0, g.width(), g.height()));
    }
    painter.end();
    if (!saveAs.isEmpty())
        image.save(QStringLiteral("/tmp/") + saveAs);
    return image;
}

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int countNear(const QImage &image, const QRect &area, QColor colour, int tolerance)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    // bottom() and right() are the last pixels inside, hence <=. An area outside the image gives
    // 0.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

int countReddish(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The last test keeps brown out: red 120 with green 70 fails, since 120 is not above
            // 140.
            count += c.red() > 110 && c.green() < 90 && c.blue() < 90 && c.red() > 2 * c.green() ? 1 : 0;
        }
    return count;
}

std::string describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

TestWindow::TestWindow(const QRect &geometry, QColor colour)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_colour(colour)
{
    // Showing the window must not take the keyboard from another one.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(geometry);
}

void TestWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_colour);
}

} // namespace SnipScreen

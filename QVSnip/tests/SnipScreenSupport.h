// Real input and looks for the two-screen capture tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace SnipScreen {

// Runs xdotool with the arguments and waits for it; false when it failed.
bool xdotool(const QStringList &arguments);
bool run(const QString &program, const QStringList &arguments);
void moveTo(QPoint global);
void pressAt(QPoint global);
void dragTo(QPoint global);
void release();
void clickAt(QPoint global);
// Presses from one point, drags through the middle to the other, releases.
void dragSelect(QPoint from, QPoint to);

// Spins the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 4000);
void settle(int milliseconds = 150);

// The whole virtual desktop as the X server shows it, saved under /tmp when a name is given.
QImage grabDesktop(const QString &saveAs = {});

bool near(QColor a, QColor b, int tolerance = 40);
// Pixels of the colour in the image's area.
int countNear(const QImage &image, const QRect &area, QColor colour, int tolerance = 60);
// Pixels that are clearly red, also where thin red strokes came out darker through JPEG.
int countReddish(const QImage &image, const QRect &area);
std::string describe(const QRectF &rect);

// A plain window of one colour at a place of the root window.
class TestWindow : public QWidget
{
public:
    TestWindow(const QRect &geometry, QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

} // namespace SnipScreen

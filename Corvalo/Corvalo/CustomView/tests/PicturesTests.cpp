// The named pictures: one lookup for stills, sizes, icons and animations, a warning once per missing
// name, and one rendering per name and size.
#include "Corvalo/CustomView/Common/QVPictures.h"
#include "LogCapture.h"

#include <QGuiApplication>
#include <QMovie>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList missingLines(LogCapture &log)
{
    return log.messages().filter(u"picture not found"_s);
}

// The pixels that are not transparent.
int drawnPixels(const QImage &image)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 64;
    return drawn;
}

} // namespace

TEST(Pictures, AMissingNameIsReportedOnceWhateverAsksForIt)
{
    LogCapture log;
    const QString name = u"没有这张图"_s;
    EXPECT_TRUE(QVControl::imageNamed(name).isNull());
    EXPECT_TRUE(QVControl::imageNamed(name, {24, 24}).isNull());
    EXPECT_TRUE(QVControl::iconNamed(name).isNull());
    QMovie *movie = QVControl::movieNamed(name, qApp);
    EXPECT_FALSE(movie->isValid());
    delete movie;
    EXPECT_FALSE(QVControl::hasImageNamed(name));
    EXPECT_EQ(missingLines(log), QStringList{u"picture not found: 没有这张图"_s});

    // Pictures that exist, and the empty name that asks for none, log nothing.
    for (const QString &present : {u"圈圈"_s, u"扬声器_开"_s, u""_s})
        QVControl::imageNamed(present);
    for (const QString &outside : {u"../images/圈圈"_s, u"圈圈.svg"_s})
        EXPECT_TRUE(QVControl::imageNamed(outside).isNull()) << outside.toStdString();
    EXPECT_EQ(missingLines(log).size(), 3);
}

TEST(Pictures, StillsAreRenderedAtTheAskedSizeForTheScreenAndKept)
{
    const qreal ratio = qApp->devicePixelRatio();
    const QPixmap own = QVControl::imageNamed(u"扬声器_开"_s);
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.deviceIndependentSize().toSize(), QSize(24, 24));
    const QPixmap large = QVControl::imageNamed(u"扬声器_开"_s, {48, 48});
    EXPECT_EQ(large.size(), QSize(48, 48) * ratio);
    EXPECT_EQ(large.deviceIndependentSize().toSize(), QSize(48, 48));
    // Drawn at that size, not scaled up from the small one: the strokes keep their sharp edges.
    EXPECT_GT(drawnPixels(large.toImage()), 3 * drawnPixels(own.toImage()));
    // A wide box keeps the proportions.
    EXPECT_EQ(QVControl::imageNamed(u"扬声器_开"_s, {60, 30}).deviceIndependentSize().toSize(),
              QSize(30, 30));
    // The second request is the kept rendering.
    EXPECT_EQ(QVControl::imageNamed(u"扬声器_开"_s, {48, 48}).cacheKey(), large.cacheKey());
    EXPECT_EQ(QVControl::iconNamed(u"扬声器_开"_s).pixmap(24, 24).size(), QSize(24, 24) * ratio);
}

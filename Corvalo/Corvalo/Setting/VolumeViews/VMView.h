// The microphone level meter: thin vertical strips that light up from the left with the level.
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// Main thread.
class VMView : public QWidget
{
    Q_OBJECT

public:
    struct Strip
    {
        QRectF frame; // y upwards, in the view
        QColor color;
    };

    explicit VMView(QWidget *parent = nullptr);

    // Builds the strips for the present width; the page calls it once it has placed the view.
    void awakeFromNib();

    qint64 volume() const { return m_volume; }
    // 0 to 100; repaints.
    void setVolume(qint64 volume);
    qint64 num() const { return m_num; }
    void setNum(qint64 num) { m_num = num; }
    const QList<Strip> &stripLayers() const { return m_stripLayers; }
    void setStripLayers(const QList<Strip> &strips) { m_stripLayers = strips; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Colours the strips for the level (lit from the left).
    void drawRect();

    qint64 m_volume = 0;
    qint64 m_num = 0;
    QList<Strip> m_stripLayers;
};

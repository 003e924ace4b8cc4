// The avatar: an image view drawn as a circle with a thin grey ring.
#pragma once

#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"

// Main thread.
class QVRoundImageView : public QVWebImageView
{
    Q_OBJECT

public:
    using QVWebImageView::QVWebImageView;

    // Called by window code after setupUi: corner radius half the width (a circle for a square view),
    // clipping, and a 1-point border in "0xd2d7e1".
    void awakeFromUi();

    double cornerRadius() const { return m_cornerRadius; }
    double borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }

protected:
    void drawPicture(QPainter &painter) override;

private:
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
};

// The classroom's cover while the connection is down: a grey veil with the title in the middle.
// Small on purpose; the network-loss mask replaces it through the controller's mask factory.
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"

class QLabel;

// Main thread.
class QVConnectionMaskCover final : public QVClassroomMaskView
{
    Q_OBJECT

public:
    explicit QVConnectionMaskCover(QWidget *parent = nullptr);
    void setTitle(const QString &title) override;
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // It swallows the clicks meant for the classroom below.
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_title;
};

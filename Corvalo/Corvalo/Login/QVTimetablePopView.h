// The timetable's account pop-up: a small white box under the user's name with the button
// "退出登录", blue while the pointer is over it.
#pragma once

#include <QWidget>

class QPushButton;

// Main thread.
class QVTimetablePopView : public QWidget
{
    Q_OBJECT

public:
    explicit QVTimetablePopView(QWidget *parent);

    QPushButton *outButton() const { return m_outButton; }
    // The hover look: blue with a white title while highlighted, else white with a grey title.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_outButton;
    bool m_highlighted = false;
};

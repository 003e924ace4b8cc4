// The result panel under the timetable's search field: the classroom's code, its name as a button and
// an enter button, or "未找到符合条件的教室".
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Main thread.
class QVClassroomSearchPanelDelegate
{
public:
    virtual ~QVClassroomSearchPanelDelegate() = default;
    // Either button.
    virtual void intoClassroom() = 0;
    // The pointer over the panel's lower 40 points (the buttons' row), as the pop-up's hover.
    virtual void searchPanelHovered(bool inside) = 0;
};

class QVClassroomSearchPanel : public QWidget
{
    Q_OBJECT

public:
    // width: the search field's; the panel is 60 points high.
    QVClassroomSearchPanel(QVClassroomSearchPanelDelegate &delegate, int width, QWidget *parent);

    // Shows the code and the name, or the tip while the code is empty.
    void setClassroom(const QString &classroomCode, const QString &classroomName);

    QLabel *classroomTip() const { return m_classroomTip; }
    QLabel *classroomTitle() const { return m_classroomTitle; }
    QPushButton *intoClassroomButton1() const { return m_intoClassroomButton1; }
    QPushButton *intoClassroomButton2() const { return m_intoClassroomButton2; }

    static constexpr int panelHeight = 60;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QVClassroomSearchPanelDelegate &m_delegate;
    QLabel *m_classroomTip;
    QLabel *m_classroomTitle;
    QPushButton *m_intoClassroomButton1;
    QPushButton *m_intoClassroomButton2;
    bool m_hovered = false;
};

// The coloured tag that names a classroom member's role.
//
//   type 1 "老师" on teacherColor, 2 "学员", 3 "体验", 4 "旁听" on studentColor, else "未知" on unknownColor.
#pragma once

#include <QColor>
#include <QLabel>

// Main thread.
class QVTagTextField : public QLabel
{
    Q_OBJECT

public:
    explicit QVTagTextField(QWidget *parent = nullptr);

    // Called by window code after setupUi: rounded corners and the "未知" tag.
    void awakeFromUi();

    qint64 type() const { return m_type; }
    void setType(qint64 type);

    // Unset colours read as their defaults; setting one changes nothing until the next setType().
    QColor teacherColor() const;
    void setTeacherColor(const QColor &color) { m_teacherColor = color; }
    QColor studentColor() const;
    void setStudentColor(const QColor &color) { m_studentColor = color; }
    QColor unknownColor() const;
    void setUnknownColor(const QColor &color) { m_unknownColor = color; }

    QColor layerBackgroundColor() const { return m_layerBackground; }
    double layerCornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_type = 0;
    mutable QColor m_teacherColor, m_studentColor, m_unknownColor;
    QColor m_layerBackground = Qt::transparent;
    double m_cornerRadius = 0;
};

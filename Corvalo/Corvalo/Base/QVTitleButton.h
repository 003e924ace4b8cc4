// One of the window's own close, minimise and zoom buttons.
#pragma once

#include <QAbstractButton>

// Main thread.
class QVTitleButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Kind { Close, Minimise, Zoom };
    enum class State { Normal, Rollover, Pressed };

    explicit QVTitleButton(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_buttonKind; }
    // Pressed while held down, else rollover while the window's shared hover flag is set, else normal.
    State drawState() const;

    static constexpr QSize buttonSize{14, 16};
    QSize sizeHint() const override { return buttonSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_buttonKind;
};

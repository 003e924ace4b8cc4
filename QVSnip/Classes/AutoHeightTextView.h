// The text tool's editor: red text on a clear background inside a thin red border. Its width stays
// fixed; its height grows with the text (never below the height it was given).
#pragma once

#include <QTextEdit>

namespace QVSnip {

// Main thread.
class AutoHeightTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit AutoHeightTextView(QWidget *parent = nullptr);

    /// Places the editor; the height given is its smallest.
    void setEditorFrame(const QRect &frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitHeight();

    int m_minimumHeight = 0;
    int m_top = 0; // the editor grows downwards from its top edge
};

} // namespace QVSnip

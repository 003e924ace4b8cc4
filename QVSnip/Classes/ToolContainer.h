// The capture's tool bar: five annotation tools, cancel and OK. A press on a button reports its tag
// through toolClick; a press between the buttons goes no further.
#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

namespace QVSnip {

class ImageButton;

// Main thread.
class ToolContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ToolContainer(QWidget *parent = nullptr);

    ImageButton *rectButton() const { return m_tools.at(0); }
    ImageButton *ellipseButton() const { return m_tools.at(1); }
    ImageButton *arrowButton() const { return m_tools.at(2); }
    ImageButton *penButton() const { return m_tools.at(3); }
    ImageButton *textButton() const { return m_tools.at(4); }
    ImageButton *cancelButton() const { return m_tools.at(5); }
    ImageButton *okButton() const { return m_tools.at(6); }
    /// The seven buttons in bar order.
    QList<ImageButton *> tools() const { return m_tools; }

    /// Called with the clicked button's tag: 0 cancel, 1 OK, 2 to 6 the tools.
    void setToolClick(std::function<void(int tag)> callback) { m_toolClick = std::move(callback); }

    void onToolClick(ImageButton *sender);

    /// The data asset an icon is read from: the application's resource ":/assets/<name>".
    static QImage iconNamed(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<ImageButton *> m_tools;
    QList<QImage> m_icons;
    std::function<void(int)> m_toolClick;
};

} // namespace QVSnip

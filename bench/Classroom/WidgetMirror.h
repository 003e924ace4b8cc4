// A plain-Qt copy of a window's widget tree, for the classroom benchmark's baseline: the same
// widgets at the same places, under the same layouts, with the same texts, fonts and colours and the
// same pictures, but none of the window's own classes or logic. Each widget becomes the nearest Qt
// class it derives from; what a widget of our own paints itself is kept as a picture of it.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QPalette>
#include <QRect>
#include <QSizePolicy>
#include <QString>

#include <memory>
#include <vector>

class QLayout;
class QWidget;

// Main thread.
class WidgetMirror
{
public:
    // Records the tree under a shown, laid out window.
    explicit WidgetMirror(const QWidget &window);
    ~WidgetMirror();

    // Builds the copy, a new top-level widget the caller owns; not shown yet.
    std::unique_ptr<QWidget> build() const;

    struct Node;
    struct LayoutPrint;

private:
    std::unique_ptr<Node> m_root;
};

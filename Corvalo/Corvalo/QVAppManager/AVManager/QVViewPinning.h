// Keeping a child view over the whole of its parent, and stacking it under the parent's top child.
#pragma once

class QWidget;

// Main thread.
namespace QVViewPinning {

// The view follows its parent's size with zero insets from now on.
void pinToEdges(QWidget *view);
// Makes the view a child of the host, just below the host's topmost child (or its only child).
void insertBelowLastSubview(QWidget *view, QWidget *host);

} // namespace QVViewPinning

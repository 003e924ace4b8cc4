// Text-field conveniences. The editing shortcuts (cut, copy, paste, select all, undo, redo with
// Ctrl in place of Command) are QLineEdit's own key bindings and need no code here.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace WJ {

// Main thread.

/// The field's text, or its placeholder when the text is empty by wj_isEmpty() (only blanks and
/// line breaks) and the placeholder is not.
QString placeholderOrStringValue(const QLineEdit *field);

/// Draws the label's text in the colour through its palette, which costs far less than a style
/// sheet of its own.
void setTextColor(QLabel *label, const QColor &color);

} // namespace WJ

#include "UIKit/NSTextField/NSTextField+WJCommon.h"

#include "Foundation/NSString/NSString+WJCommon.h"

namespace WJ {

QString placeholderOrStringValue(const QLineEdit *field)
{
    const QString text = field->text();
    if (wj_isEmpty(text) && !wj_isEmpty(field->placeholderText()))
        return field->placeholderText();
    return text;
}

} // namespace WJ

/*
 * Makes random UUID texts, upper-cased because QUuid writes lower-case digits.
 */
#include "Foundation/NSString/NSString+WJUUID.h"

#include <QUuid>

namespace WJ {

QString wj_UUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace WJ

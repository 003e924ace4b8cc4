// Chinese text in Latin letters (Hanyu Pinyin), for sorting and searching names.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace WJ {

// Any thread.

/// The text transliterated from Mandarin with tone marks; syllables of Chinese characters are
/// separated by blanks, other characters pass through.
QString wj_pinyinWithPhoneticSymbol(QStringView text);
/// The same without any combining mark (tone marks and the accents of Latin letters).
QString wj_pinyin(QStringView text);
/// wj_pinyin split at every blank of category Zs and tab; neighbouring separators give an empty item.
QStringList wj_pinyinArray(QStringView text);
/// The items of wj_pinyinArray joined without separator.
QString wj_pinyinWithoutBlank(QStringView text);
/// The first character of every non-empty item of wj_pinyinArray.
QStringList wj_pinyinInitialsArray(QStringView text);
QString wj_pinyinInitialsString(QStringView text);

} // namespace WJ

/*
 * Turns Chinese text into Latin letters through one ICU transliterator shared by the process, then
 * derives simpler forms from that result. The functions build on each other: the toned text is
 * stripped of its marks, split at blanks, then joined again or cut to first letters. The
 * transliterator is the one piece of shared state, and a mutex serialises its use.
 */
#include "Foundation/NSString/NSString+WJPinyin.h"

#include "Foundation/NSString/WJICU.h"

#include <unicode/translit.h>

#include <memory>
#include <mutex>

namespace WJ {
namespace {

// Building the Han-Latin transliterator is costly: one for the process, used under a lock.
class HanLatin
{
public:
    static HanLatin &shared()
    {
        // A function-local static is built once even when several threads arrive together, so the
        // mutex need not cover construction.
        static HanLatin instance;
        return instance;
    }

    QString transliterate(QStringView text)
    {
        icu::UnicodeString buffer = Internal::toIcu(text);
        std::lock_guard lock(m_mutex);
        // If ICU could not create the transliterator, the text comes back untransliterated;
        // callers get no error.
        if (!m_transliterator)
            return text.toString();
        m_transliterator->transliterate(buffer);
        return Internal::fromIcu(buffer);
    }

private:
    HanLatin()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_transliterator.reset();
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

bool isSeparator(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString wj_pinyinWithPhoneticSymbol(QStringView text)
{
    return HanLatin::shared().transliterate(text);
}

QString wj_pinyin(QStringView text)
{
    // Form D splits a letter such as "ǎ" into "a" and a combining caron, so dropping the marks
    // below leaves the base letter.
    const QString decomposed = wj_pinyinWithPhoneticSymbol(text).normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            stripped += c;
    }
    // Form C puts back together what form D split but the loop kept, such as Hangul syllables.
    return stripped.normalized(QString::NormalizationForm_C);
}

QStringList wj_pinyinArray(QStringView text)
{
    const QString latin = wj_pinyin(text);
    QStringList items;
    qsizetype start = 0;
    for (qsizetype i = 0; i < latin.size(); ++i) {
        if (isSeparator(latin[i])) {
            items.append(latin.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last separator is added even when empty, so an empty text gives one empty
    // item.
    items.append(latin.mid(start));
    return items;
}

QString wj_pinyinWithoutBlank(QStringView text)
{
    return wj_pinyinArray(text).join(QString());
}

QStringList wj_pinyinInitialsArray(QStringView text)
{
    QStringList initials;
    for (const QString &item : wj_pinyinArray(text)) {
        if (!item.isEmpty())
            initials.append(item.left(1));
    }
    return initials;
}

QString wj_pinyinInitialsString(QStringView text)
{
    return wj_pinyinInitialsArray(text).join(QString());
}

} // namespace WJ

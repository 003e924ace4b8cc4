/*
 * Wraps ICU's SimpleDateFormat behind a private struct, so that the ICU headers stay out of the
 * class's header. The constructor builds the formatter once and format() uses it for each instant,
 * in ICU's default time zone.
 */
#include "QVLogTime.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

struct QVLogTime::Impl
{
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

QVLogTime::QVLogTime(const QString &pattern, const QString &localeName) : d(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale =
        localeName.isEmpty() ? icu::Locale::getDefault() : icu::Locale(localeName.toUtf8().constData());
    const icu::UnicodeString icuPattern(reinterpret_cast<const UChar *>(pattern.utf16()),
                                        int32_t(pattern.size()));
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icuPattern, locale, status);
    // A refused pattern leaves the pointer null: isValid() is then false and format() gives an
    // empty string.
    if (U_SUCCESS(status))
        d->formatter = std::move(formatter);
}

QVLogTime::~QVLogTime() = default;

bool QVLogTime::isValid() const
{
    return d->formatter != nullptr;
}

QString QVLogTime::format(std::chrono::system_clock::time_point when) const
{
    if (!d->formatter)
        return QString();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    icu::UnicodeString out;
    d->formatter->format(UDate(ms), out);
    // Both sides hold UTF-16, and QString copies the characters before out is destroyed.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

// Internal: moving text and locales between Qt and ICU.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace WJ::Internal {

// Any thread.
inline icu::UnicodeString toIcu(QStringView text)
{
    // The units are copied, so the result may outlive the view. ICU lengths are 32-bit, which
    // limits the text to less than 2^31 units.
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    // The length is passed along because ICU's buffer need not end with a NUL.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

inline icu::Locale icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

inline std::unique_ptr<icu::TimeZone> icuTimeZone(const QTimeZone &zone)
{
    // An invalid zone means the system's default zone.
    if (!zone.isValid())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    // ICU does not return null for an unknown identifier but a zone that behaves like GMT. The
    // caller owns the object.
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.id().constData())));
}

} // namespace WJ::Internal

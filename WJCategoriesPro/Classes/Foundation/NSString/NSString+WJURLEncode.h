// Percent-escaping and -decoding of text, and the re-escaping of whole URL texts.
#pragma once

#include <QString>

namespace WJ {

// Any thread.

/// Escapes every character but ASCII letters, digits and "-._~" as "%XX" per UTF-8 byte; the text
/// itself when it cannot be escaped (an unpaired surrogate).
QString wj_encode(const QString &text);

/// Replaces every percent escape by its UTF-8 character; the text itself when an escape is
/// malformed or the bytes are not UTF-8. "+" stays "+".
QString wj_decode(const QString &text);
/// The same decoding as wj_decode.
QString wj_urlDecode(const QString &text);

/// Escapes a URL text so that it can be loaded. A text that already holds valid escapes comes back
/// unchanged; the parts around "#" are escaped one by one; a single query is parsed and rebuilt
/// with escaped keys and values (in key order); the last path component is escaped strictly when it
/// has an extension.
QString wj_urlEncode(const QString &text);

} // namespace WJ

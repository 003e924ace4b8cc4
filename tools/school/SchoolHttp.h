// The stand-in school's own small HTTP/1.1 reading and writing, written for its routes alone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace school {

using Params = QList<QPair<QString, QString>>;

struct HttpRequest
{
    QByteArray method;
    QByteArray target;
    QString path;                         // percent-decoded
    Params query;                         // decoded as a form
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

struct MultipartPart
{
    QString name;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// Reads requests from a byte stream, one connection each; any thread, one at a time.
class HttpParser
{
public:
    static constexpr qsizetype kMaxHead = 64 * 1024;
    static constexpr qsizetype kMaxBody = 64 * 1024 * 1024;

    void feed(const QByteArray &bytes) { m_buffer += bytes; }
    // The next whole request, or none while more bytes are needed; sets failed() on a malformed stream.
    std::optional<HttpRequest> next();
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

// application/x-www-form-urlencoded as browsers and servers decode it: "+" is a blank, %XX a byte.
Params decodeForm(const QByteArray &encoded);

// The parts of a multipart/form-data body, or none when it does not parse.
std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QByteArray &contentType);

QByteArray httpResponse(int status, const QByteArray &contentType, const QByteArray &body);

} // namespace school

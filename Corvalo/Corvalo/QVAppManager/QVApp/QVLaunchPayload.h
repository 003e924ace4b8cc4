// The payload of a URL-scheme launch (and of the timetable page's entry): JSON with "openID", "channelID",
// "userRole" as numbers and "sessionID", "token" as text, either plain or AES-encrypted and Base64-encoded.
#pragma once

#include <QString>

#include <optional>

struct QVLaunchPayload
{
    // The JSON text, decrypted when it came encrypted.
    QString json;
    // The open id as decimal text; empty when the payload names none (it then only activates).
    QString openID;
};

// Decodes the launch URL: the raw text after the scheme's colon (a leading "//" is dropped), percent-decoded
// twice, then used as JSON when it begins with "{" and otherwise decrypted with the application key.
// nullopt when nothing usable arrived: not a URL, an empty payload, text that neither parses nor decrypts,
// or fields of the wrong kind. Any thread.
std::optional<QVLaunchPayload> QVDecodeLaunchURL(const QString &url, const QString &applicationKey);

// Whether stored launch parameters (JSON text) name this user. A URL launch that arrives while nobody is
// signed in is kept for the sign-in; the login window enters with it only when it names the user who signed
// in. Any thread.
bool QVLaunchPayloadNamesUser(const QString &json, const QString &openID);

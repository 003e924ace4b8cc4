// The payload of a URL-scheme launch: percent-decoded twice, then JSON or AES text under the
// application key.
#include "FuzzSupport.h"

#include "Corvalo/QVAppManager/QVApp/QVLaunchPayload.h"
#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSData/NSData+WJEncrypt.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kKey = QStringLiteral("sZ4qK9pLw2Xv7Nc3Rb8Tm1");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    // As it arrives, and as the encrypted form of the same text.
    const std::optional<QVLaunchPayload> plain = QVDecodeLaunchURL(QStringLiteral("corvalo://") + text, kKey);
    if (plain) {
        if (!QJsonDocument::fromJson(plain->json.toUtf8()).isObject())
            fuzz::fail("a decoded payload that is no JSON object");
        QVLaunchPayloadNamesUser(plain->json, plain->openID);
    }
    // The web page's form: AES-128 under the key's 16 raw bytes, as Base64.
    static const QByteArray rawKey = WJ::wj_dataWithBase64EncodedString(kKey + QStringLiteral("==")).value();
    const auto sealed = WJ::wj_CCCryptData(text.toUtf8(), WJ::CCAlgorithm::AES, WJ::CCOperation::Encrypt,
                                           rawKey, std::nullopt);
    if (sealed) {
        const std::optional<QVLaunchPayload> opened = QVDecodeLaunchURL(
            QStringLiteral("corvalo:") + WJ::wj_base64EncodedString(*sealed).value_or(QString()), kKey);
        if (opened && opened->json != text)
            fuzz::fail("an encrypted payload opens to other text");
    }
    QVLaunchPayloadNamesUser(text, QStringLiteral("42"));
    return 0;
}

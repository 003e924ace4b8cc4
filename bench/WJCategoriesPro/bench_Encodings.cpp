// URL escaping, Base64 and AES-128-ECB over 1 MiB against the plain Qt and OpenSSL calls they wrap,
// measured in the same run (goal: each ratio at most 1.5).
#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSData/NSData+WJEncrypt.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>

#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;
constexpr qsizetype kMiB = 1 << 20;

// Runs body once. The temporary that a lambda creates is also destroyed inside the timed part, so
// freeing the result counts on both sides.
template<typename Body> double seconds(Body body)
{
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QByteArray randomBytes(qsizetype size)
{
    // The buffer may start uninitialized because the loop below writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run, so results can be compared between runs.
    QRandomGenerator generator(7);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A 1 MiB address: folders with blanks, Chinese and reserved characters, then a file name.
QString longAddress()
{
    QString text = u"https://courseware.example/"_s;
    // size() counts UTF-16 units, not bytes, so the address has 1,048,576 units and is longer
    // still in UTF-8.
    while (text.size() < kMiB)
        text += u"lesson folder 中文 (1)&x/"_s;
    // "/page.png" has 9 characters: 1,048,567 + 9 is exactly kMiB. Truncating also cuts the last
    // folder wherever the limit falls.
    text.truncate(kMiB - 9);
    return text + u"/page.png"_s;
}

void UrlEncodeAgainstQtPercentEncoding(benchmark::State &state)
{
    const QString address = longAddress();
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        // The second argument lists the characters to leave alone, in addition to letters, digits
        // and "-._~". A blank becomes %20 and 中 becomes %E4%B8%AD, while & and the brackets stay.
        baseline +=
            seconds([&] { benchmark::DoNotOptimize(QUrl::toPercentEncoding(address, "!$&'()*+,;=:@/?")); });
        candidate += seconds([&] { benchmark::DoNotOptimize(WJ::wj_urlEncode(address)); });
    }
    state.counters["ratio_to_qt"] = candidate / baseline;
}
BENCHMARK(UrlEncodeAgainstQtPercentEncoding)->Unit(benchmark::kMillisecond);

void Base64EncodeAgainstQt(benchmark::State &state)
{
    // 1,048,576 bytes make 349,526 groups of up to three bytes, so each side produces 1,398,104
    // characters, the last group padded.
    const QByteArray data = randomBytes(kMiB);
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += seconds([&] { benchmark::DoNotOptimize(data.toBase64()); });
        candidate += seconds([&] { benchmark::DoNotOptimize(WJ::wj_base64EncodedString(data)); });
    }
    state.counters["ratio_to_qt"] = candidate / baseline;
}
BENCHMARK(Base64EncodeAgainstQt)->Unit(benchmark::kMillisecond);

void Base64DecodeAgainstQt(benchmark::State &state)
{
    const QByteArray encoded = randomBytes(kMiB).toBase64();
    // Both inputs are prepared before timing. Qt decodes bytes and the wrapper takes a QString, so
    // any conversion it does inside counts as its own cost.
    const QString text = QString::fromLatin1(encoded);
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += seconds([&] { benchmark::DoNotOptimize(QByteArray::fromBase64(encoded)); });
        candidate += seconds([&] { benchmark::DoNotOptimize(WJ::wj_dataWithBase64EncodedString(text)); });
    }
    state.counters["ratio_to_qt"] = candidate / baseline;
}
BENCHMARK(Base64DecodeAgainstQt)->Unit(benchmark::kMillisecond);

// The baseline cipher. The key must hold at least 16 bytes, because OpenSSL reads that many from
// the pointer without knowing the array's size.
QByteArray plainAes128Ecb(const QByteArray &data, const QByteArray &key)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // The default padding adds 1 to 16 bytes. Data that is already a multiple of 16 gets a whole
    // extra block, so 1,048,576 bytes need 1,048,592.
    QByteArray out(data.size() + 16, Qt::Uninitialized);
    int written = 0;
    int final = 0;
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    // The last argument is the initialization vector, which ECB does not use.
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                       reinterpret_cast<const unsigned char *>(key.constData()), nullptr);
    // OpenSSL takes the length as an int, so this helper suits inputs below 2 GiB.
    EVP_EncryptUpdate(ctx, outBytes, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                      int(data.size()));
    // The padded last block goes right behind what the update wrote. With 1 MiB, written is
    // 1,048,576 and final is 16.
    EVP_EncryptFinal_ex(ctx, outBytes + written, &final);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(written + final);
    return out;
}

void Aes128EcbAgainstOpenssl(benchmark::State &state)
{
    const QByteArray data = randomBytes(kMiB);
    const QString key = u"0123456789abcdef"_s;
    const QByteArray keyBytes = key.toUtf8();
    // Compared once before timing: a ratio means nothing unless both sides produce the same bytes,
    // padding included.
    if (WJ::wj_encryptedWithAESUsingKey(data, key) != plainAes128Ecb(data, keyBytes)) {
        state.SkipWithError("the two ciphers disagree");
        return;
    }
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += seconds([&] { benchmark::DoNotOptimize(plainAes128Ecb(data, keyBytes)); });
        candidate += seconds([&] { benchmark::DoNotOptimize(WJ::wj_encryptedWithAESUsingKey(data, key)); });
    }
    state.counters["ratio_to_openssl"] = candidate / baseline;
}
BENCHMARK(Aes128EcbAgainstOpenssl)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

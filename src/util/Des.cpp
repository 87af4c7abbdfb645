#include "util/Des.h"

#include "platform/foundation/Settings.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <memory>

namespace {

QByteArray fitted(QByteArray bytes, int size) {
    bytes.truncate(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Triple DES in CBC mode, fetched once: OpenSSL looks a cipher named by EVP_des_ede3_cbc()
// up again on every use.
const EVP_CIPHER* tripleDes() {
    static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "DES-EDE3-CBC", nullptr);
    return fetched ? fetched : EVP_des_ede3_cbc();
}

// One context per thread that keeps its key schedule while the key and the direction stay the
// same (every request is signed with the one key), so that a call only sets the IV.
class CipherContext {
public:
    EVP_CIPHER_CTX* readied(const QByteArray& key, const QByteArray& iv, bool encrypt) {
        if (!ctx_) {
            return nullptr;
        }
        const bool sameKey = ready_ && key == key_ && encrypt == encrypt_;
        const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
        const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
        ready_ = EVP_CipherInit_ex(ctx_.get(), sameKey ? nullptr : tripleDes(), nullptr,
                                   sameKey ? nullptr : keyBytes, ivBytes, encrypt ? 1 : 0) == 1;
        key_ = key;
        encrypt_ = encrypt;
        return ready_ ? ctx_.get() : nullptr;
    }

    // After a failure the next call sets the key again.
    void forget() { ready_ = false; }

private:
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx_{EVP_CIPHER_CTX_new(),
                                                                         &EVP_CIPHER_CTX_free};
    QByteArray key_;
    bool encrypt_ = false;
    bool ready_ = false;
};

std::optional<QByteArray> runCipher(const QByteArray& input, const QByteArray& key, bool encrypt) {
    thread_local CipherContext context;
    const QByteArray iv = fitted(Settings::instance().value("signing/iv").toUtf8(), 8);
    EVP_CIPHER_CTX* ctx = context.readied(key, iv, encrypt);
    if (!ctx) {
        return std::nullopt;
    }
    QByteArray output(input.size() + 8, '\0');
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(ctx, out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx, out + written, &finalWritten) != 1) {
        context.forget();
        return std::nullopt;
    }
    output.truncate(written + finalWritten);
    return output;
}

bool isSkippedWhitespace(QChar c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

int base64Value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}

} // namespace

QString Des::md5(const QString& text) {
    // The whole text is digested, a U+0000 inside it included.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex())
        .toUpper();
}

QString Des::encryptStr(const QString& plain, const QString& key) {
    return doCipher(plain, key, Encrypt);
}
QString Des::decryptStr(const QString& base64, const QString& key) {
    return doCipher(base64, key, Decrypt);
}

QByteArray Des::encrypt(const QByteArray& plain, const QString& key) {
    return runCipher(plain, fitted(key.toUtf8(), 24), true).value_or(QByteArray());
}

QString Des::doCipher(const QString& text, const QString& key, quint32 context) {
    if (context == Encrypt) {
        return encodeBase64WithData(encrypt(text.toUtf8(), key));
    }
    const auto input = decodeBase64WithString(text);
    if (!input) {
        return QString();
    }
    const auto plain = runCipher(*input, fitted(key.toUtf8(), 24), false);
    return plain ? QString::fromUtf8(*plain) : QString();
}

QString Des::encodeBase64WithString(const QString& text) {
    return encodeBase64WithData(text.toUtf8());
}

QString Des::encodeBase64WithData(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> Des::decodeBase64WithString(const QString& text) {
    QByteArray out;
    quint32 accumulator = 0;
    int bits = 0;
    int symbols = 0; // alphabet characters seen, padding excluded
    int padding = 0;
    for (QChar c : text) {
        if (isSkippedWhitespace(c)) {
            continue;
        }
        if (c == '=') {
            // Padding may only complete a group of two or three symbols.
            const int inGroup = symbols % 4;
            if (inGroup < 2) {
                return std::nullopt;
            }
            ++padding;
            if (inGroup + padding > 4) {
                return std::nullopt;
            }
            continue;
        }
        if (padding > 0) {
            break; // the padding ends the data
        }
        const int value = base64Value(c);
        if (value < 0) {
            return std::nullopt;
        }
        accumulator = (accumulator << 6) | quint32(value);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((accumulator >> bits) & 0xFF));
        }
    }
    if (symbols % 4 == 1) {
        return std::nullopt; // a lone symbol cannot encode a byte
    }
    return out;
}

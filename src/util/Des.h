#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Digests, the request cipher (three-key triple-DES, CBC, PKCS7) and Base64 text.
// The cipher's initialisation vector is the "signing/iv" setting shared with the server.
class Des {
public:
    enum Context : quint32 { Encrypt = 0, Decrypt = 1 };

    static QString md5(const QString& text); // 32 upper-case hex digits
    static QString encryptStr(const QString& plain, const QString& key);
    // The ciphertext of the bytes, without Base64; empty when the cipher fails.
    static QByteArray encrypt(const QByteArray& plain, const QString& key);
    static QString decryptStr(const QString& base64, const QString& key);
    static QString doCipher(const QString& text, const QString& key, quint32 context);

    static QString encodeBase64WithString(const QString& text);
    static QString encodeBase64WithData(const QByteArray& bytes); // empty for empty input
    // Skips tab, line feed, form feed, carriage return and space; nothing for any other
    // character outside the alphabet or misplaced padding.
    static std::optional<QByteArray> decodeBase64WithString(const QString& text);
};

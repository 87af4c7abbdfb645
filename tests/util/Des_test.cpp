/*
 * Compares Des with fixed results for triple DES in CBC mode, MD5 and base64. The cipher calls
 * take the key as an argument but not the initialisation vector, so the DesTest fixture writes
 * that to Settings before each cipher test. The digest and base64 tests need no setting and use no
 * fixture.
 */
#include "util/Des.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

namespace {

// Vectors made with: printf '%s' TEXT | openssl enc -des-ede3-cbc -K <key hex> -iv <iv hex> -base64 -A
const char* const kKey = "Zv8qR2mK5tY1pW7xN3cB9dLf";

class DesTest : public testing::Test {
protected:
    // CBC mixes this value into the first block, so the expected texts below hold only for these
    // eight bytes, the length of one DES block.
    void SetUp() override { Settings::instance().setValue("signing/iv", "12345678"); }
};

struct CipherCase {
    const char* plain;
    const char* key;
    const char* base64;
};

TEST_F(DesTest, EncryptsAndDecryptsLikeOpenssl) {
    // Padding is added even when the text fills its blocks, so the empty text still yields one
    // block of 8 bytes, or 12 base64 characters. The Chinese row has 6 + 1 + 6 = 13 bytes, padded
    // to 16, which makes 24 characters.
    const CipherCase cases[] = {
        {"hello", kKey, "oDzHuaz1nTU="},
        {"", kKey, "L0lzyt1iZco="},
        {"ios:20141103:1700000000:ABCDEF&timestamp=1700000000", kKey,
         "y7p14BpaYDaPir9OinfgtM4LSveJYytd3Kqnirxso6ArCSgUDsZQ/l+CXs9C8a63mhQZJH5vprw="},
        // Chinese text: all of its UTF-8 bytes are enciphered, not one byte per character.
        {"吕布 dealer", kKey, "/8gcKCksVljq5OC2dP3xNw=="},
        // A short key is filled up with zero bytes to 24.
        {"short key", "abcdefgh", "FWut6LZufvTFUNHsZkQClw=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Des::encryptStr(QString::fromUtf8(c.plain), c.key), c.base64) << c.plain;
        EXPECT_EQ(Des::decryptStr(c.base64, c.key), QString::fromUtf8(c.plain)) << c.plain;
    }
}

TEST_F(DesTest, DecryptionWithWrongKeyOrDamagedTextGivesNoText) {
    // A wrong key usually breaks the padding but may by chance leave stray bytes, so the test asks
    // only that the plain text does not come back.
    EXPECT_NE(Des::decryptStr("oDzHuaz1nTU=", "another key entirely!!!!"), "hello");
    EXPECT_EQ(Des::decryptStr("not base64 ***", kKey), "");
}

TEST(Md5Test, UpperCaseHexOfUtf8Bytes) {
    EXPECT_EQ(Des::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Des::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Des::md5("吕布"), "AD5CD456156595403E6B7AC55FFC56C1");
}

TEST(Md5Test, DigestsTheWholeTextEvenPastANulCharacter) {
    const QString withNul = QString("ab") + QChar(0) + "c";
    // If the length were taken up to the first NUL, both calls would digest just "ab" and agree.
    EXPECT_NE(Des::md5(withNul), Des::md5("ab"));
}

TEST(Base64Test, EncodesWithPaddingAndNoTextForNoBytes) {
    EXPECT_EQ(Des::encodeBase64WithData(QByteArray()), "");
    EXPECT_EQ(Des::encodeBase64WithData(QByteArray("a")), "YQ==");
    EXPECT_EQ(Des::encodeBase64WithData(QByteArray("ab")), "YWI=");
    EXPECT_EQ(Des::encodeBase64WithData(QByteArray("abc")), "YWJj");
    EXPECT_EQ(Des::encodeBase64WithString("吕"), "5ZCV");
}

TEST(Base64Test, DecodesSkippingWhitespaceAndRefusingStrangers) {
    struct Case {
        const char* text;
        std::optional<QByteArray> bytes;
    };
    // An empty array and nullopt mean different things here: the empty text is valid and holds no
    // bytes, while nullopt marks refused text. In "YWJjZ" the last character stands alone and
    // carries 6 bits, too few for a byte; "=YWJ" and "Y===" have padding before a group has its
    // first two characters.
    const Case cases[] = {
        {"", QByteArray()},
        {"YWJj", QByteArray("abc")},
        {"YQ==", QByteArray("a")},
        {"YWI=", QByteArray("ab")},
        {" Y W\tJ\nj\r\f", QByteArray("abc")},
        {"YWJj\x01", std::nullopt},
        {"YW*j", std::nullopt},
        {"=YWJ", std::nullopt},
        {"Y===", std::nullopt},
        {"YWJjZ", std::nullopt},
        {"YQ==YWJj", QByteArray("a")}, // padding ends the data
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Des::decodeBase64WithString(c.text), c.bytes) << c.text;
    }
}

} // namespace

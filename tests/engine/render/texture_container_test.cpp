/*
 * Checks that a texture container encoded with a key decodes back to the same pixels, and that
 * wrong keys, altered bytes, wrong lengths and impossible sizes are refused. The fixture encodes
 * one small image, and the tests work on that file or on damaged copies of it. Most pass the key
 * straight to decode, while createTexture takes it from shared state that setKey fills and
 * TearDown clears.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/AutoreleasePool.h"
#include "engine/media/TextureContainer.h"
#include "engine/render/Texture2D.h"

using engine::ContainerImage;
using engine::TextureContainer;
using engine::TextureKey;

namespace {

// The hex test and the setKey call spell out this same key, so all three must change together.
const TextureKey kKey = TextureContainer::keyFromParts(0x00112233u, 0x44556677u, 0x8899aabbu, 0xccddeeffu);

// The i / 13 term stops the pattern repeating every 256 bytes: byte 0 is 0, but byte 256 is 1792 +
// 19 = 1811, stored as 19. Data moved by 256 bytes would therefore not compare equal.
std::vector<uint8_t> testPixels(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 13);
    return px;
}

class TextureContainerTest : public ::testing::Test {
protected:
    // The installed key outlives a test, and a leftover one would break the check that
    // createTexture fails without a key. No director frame runs here, so the pool is drained by
    // hand.
    void TearDown() override {
        TextureContainer::clearKey();
        engine::AutoreleasePool::current().drain();
    }
    // Must stay declared above file: members are initialised in declaration order, and encode
    // reads these pixels.
    const std::vector<uint8_t> pixels = testPixels(37, 23);
    const std::vector<uint8_t> file = TextureContainer::encode(pixels.data(), 37, 23, kKey);
};

TEST_F(TextureContainerTest, RoundTripKeepsEveryPixel) {
    ASSERT_GT(file.size(), TextureContainer::kHeaderSize);
    EXPECT_EQ(0, std::memcmp(file.data(), "T3TX", 4));
    std::optional<ContainerImage> image = TextureContainer::decode(file, kKey, "test");
    ASSERT_TRUE(image);
    EXPECT_EQ(37, image->width);
    EXPECT_EQ(23, image->height);
    EXPECT_FALSE(image->premultiplied);
    EXPECT_EQ(pixels, image->pixels);
}

TEST_F(TextureContainerTest, InstalledKeyMakesATexture) {
    EXPECT_EQ(nullptr, TextureContainer::createTexture(file, "no key yet"));
    TextureContainer::setKey(0x00112233u, 0x44556677u, 0x8899aabbu, 0xccddeeffu);
    engine::Texture2D* t = TextureContainer::createTexture(file, "test");
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(37, t->getPixelsWide());
    EXPECT_EQ(23, t->getPixelsHigh());
}

// The game gives four parts; the packer reads 32 hex digits. Both must name the same key.
TEST_F(TextureContainerTest, HexKeyMatchesThePartsInOrder) {
    EXPECT_EQ(kKey, TextureContainer::keyFromHex("00112233445566778899AABBccddeeff"));
    EXPECT_EQ(kKey, TextureContainer::keyFromHex(" 00112233445566778899aabbccddeeff\n"));
    EXPECT_FALSE(TextureContainer::keyFromHex("00112233445566778899aabbccddeef"));
    EXPECT_FALSE(TextureContainer::keyFromHex("00112233445566778899aabbccddeefg"));
    EXPECT_FALSE(TextureContainer::keyFromHex(""));
}

TEST_F(TextureContainerTest, WrongKeyIsLoggedWithoutTheKey) {
    TextureKey wrong = kKey;
    // One differing bit must be enough for refusal.
    wrong[15] ^= 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TextureContainer::decode(file, wrong, "sheet.pvr.ccz"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("sheet.pvr.ccz")) << log;
    EXPECT_NE(std::string::npos, log.find("wrong texture key")) << log;
    EXPECT_EQ(std::string::npos, log.find("00112233")) << log;
    // Catches a hex print of the first key word that drops its leading zeros.
    EXPECT_EQ(std::string::npos, log.find("0x112233")) << log;
}

TEST_F(TextureContainerTest, TruncatedOrPaddedFilesAreRefused) {
    // The cuts fall at nothing, the magic alone, either side of the header's end, exactly on it,
    // and one byte short of the whole file.
    for (size_t keep : {size_t(0), size_t(4), TextureContainer::kHeaderSize - 1, TextureContainer::kHeaderSize,
                        TextureContainer::kHeaderSize + 1, file.size() - 1}) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(keep));
        EXPECT_FALSE(TextureContainer::decode(cut, kKey, "cut")) << keep;
    }
    std::vector<uint8_t> padded = file;
    padded.push_back(0);
    EXPECT_FALSE(TextureContainer::decode(padded, kKey, "padded"));
}

// Every byte of the file is covered: the header by its own checks and the tag, the payload by the tag.
TEST_F(TextureContainerTest, AnyFlippedBitIsRefused) {
    testing::internal::CaptureStderr();
    for (size_t at = 0; at < file.size(); ++at) {
        std::vector<uint8_t> bad = file;
        // Flips one bit per byte, moving through the bit positions: byte 10 gets mask 1 << 2 = 4.
        bad[at] ^= static_cast<uint8_t>(1u << (at % 8));
        EXPECT_FALSE(TextureContainer::decode(bad, kKey, "flipped")) << "byte " << at;
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(TextureContainerTest, OversizedImagesAreNeitherWrittenNorRead) {
    const std::vector<uint8_t> one(4, 255);
    // The buffer holds a single pixel, so encode has to refuse the width before reading a row.
    EXPECT_TRUE(TextureContainer::encode(one.data(), 8193, 1, kKey).empty());
    EXPECT_TRUE(TextureContainer::encode(one.data(), 0, 1, kKey).empty());
    // Headers claiming more than the cap, or a pixel size that is not width x height x 4, are refused from
    // their sizes alone, before anything is allocated.
    auto forge = [&](size_t field, uint32_t value) {
        std::vector<uint8_t> forged = file;
        // Writes the value low byte first: 8193 (0x2001) becomes 01 20 00 00.
        for (int i = 0; i < 4; ++i) forged[field + i] = static_cast<uint8_t>(value >> (8 * i));
        return forged;
    };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TextureContainer::decode(forge(8, 8193), kKey, "forged"));
    EXPECT_FALSE(TextureContainer::decode(forge(12, 0xffffffffu), kKey, "forged"));
    EXPECT_FALSE(TextureContainer::decode(forge(20, 0xffffffffu), kKey, "forged"));
    EXPECT_FALSE(TextureContainer::decode(forge(24, 0xffffffffu), kKey, "forged"));
    const std::string log = testing::internal::GetCapturedStderr();
    // The message shows that the size check refused the file, since a changed header would fail
    // the tag as well.
    EXPECT_NE(std::string::npos, log.find("bad size 8193x23")) << log;
}

TEST_F(TextureContainerTest, ContainerNamesAreKnownByExtension) {
    EXPECT_TRUE(TextureContainer::isContainerName("ui_utility.pvr.ccz"));
    EXPECT_TRUE(TextureContainer::isContainerName("a/B.PVR.CCZ"));
    EXPECT_FALSE(TextureContainer::isContainerName("ui_utility.png"));
    EXPECT_FALSE(TextureContainer::isContainerName(".ccz"));
}

}  // namespace

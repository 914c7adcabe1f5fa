// The committed icon is what the desktop entry and the package promise: one
// 32-bit (RGBA, 8 bits a channel) PNG image, 256 pixels wide and 233 high.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>

namespace {

std::uint32_t bigEndian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

TEST(Icon, IsA256By233RgbaPng) {
  std::ifstream in(EXAMORA_ICON, std::ios::binary);
  std::array<unsigned char, 29> head{};
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), head.size()));
  const std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), head.begin()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&head[12]), 4), "IHDR");
  EXPECT_EQ(bigEndian(&head[16]), 256u);
  EXPECT_EQ(bigEndian(&head[20]), 233u);
  EXPECT_EQ(head[24], 8);  // bits a channel
  EXPECT_EQ(head[25], 6);  // RGBA
}

}  // namespace

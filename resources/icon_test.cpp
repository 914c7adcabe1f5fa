// The committed icon is what the desktop entry and the package promise: one
// 32-bit (RGBA, 8 bits a channel) PNG image, 256 pixels wide and 233 high. The
// Windows icon's square sizes are the same picture, drawn by make_icon, centred.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string squarePicture(int size) {
  std::string path = EXAMORA_ICON;
  path.resize(path.size() - 4);  // ".png"
  path += '-';
  path += std::to_string(size);
  return path + ".png";
}

// The alpha of every pixel of a PNG that make_icon writes: one IDAT of stored
// deflate blocks, rows of a filter byte and RGBA pixels.
std::vector<std::vector<int>> alphaOf(const std::string& png, int size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
  std::string raw;
  std::size_t at = 33 + 8 + 2;  // signature and IHDR, IDAT's length and type, zlib header
  for (bool last = false; !last && at + 5 <= png.size();) {
    last = (bytes[at] & 1) != 0;
    const std::size_t length = bytes[at + 1] | bytes[at + 2] << 8;
    raw.append(png, at + 5, length);
    at += 5 + length;
  }
  std::vector<std::vector<int>> alpha(static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::size_t pixel = static_cast<std::size_t>(y * (1 + 4 * size) + 1 + 4 * x + 3);
      alpha[static_cast<std::size_t>(y)].push_back(
          pixel < raw.size() ? static_cast<unsigned char>(raw[pixel]) : -1);
    }
  }
  return alpha;
}

TEST(Icon, SquareSizesAreThePictureCentredNotStretched) {
  for (const int size : {16, 24, 32, 48}) {
    SCOPED_TRACE(size);
    const std::string png = readFile(squarePicture(size));
    ASSERT_GT(png.size(), 33u);
    const auto* head = reinterpret_cast<const unsigned char*>(png.data());
    EXPECT_EQ(bigEndian(&head[16]), static_cast<std::uint32_t>(size));
    EXPECT_EQ(bigEndian(&head[20]), static_cast<std::uint32_t>(size));
    EXPECT_EQ(head[24], 8);
    EXPECT_EQ(head[25], 6);
    // Where the picture covers at least half a pixel: as wide as the square, and,
    // the picture being wider than high, less high, with equal bands above and below.
    const auto alpha = alphaOf(png, size);
    int top = size, bottom = -1, left = size, right = -1;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (alpha[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] < 128) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    EXPECT_EQ(left, size - 1 - right);
    EXPECT_EQ(top, size - 1 - bottom);
    EXPECT_LT(bottom - top, right - left);
    EXPECT_GE(right - left + 1, size - 2);
  }
}

TEST(Icon, SquareSizesAreWhatMakeIconDraws) {
  std::string name = "examora-icon-";
  name += std::to_string(getpid());
  const std::string scratch = std::filesystem::temp_directory_path() / (name + ".png");
  for (const int size : {16, 24, 32, 48}) {
    const std::string command =
        std::string(EXAMORA_MAKE_ICON) + " " + scratch + " " + std::to_string(size);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(readFile(scratch) == readFile(squarePicture(size)))
        << squarePicture(size) << " is not what make_icon draws: build the icon target";
  }
  std::filesystem::remove(scratch);
}

}  // namespace

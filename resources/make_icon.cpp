// Draws the application icon, a 256 x 233 RGBA image: a quiz card with four
// answer marks and a tick, on a rounded blue tile. Writes it as PNG with stored
// (uncompressed) deflate blocks, so no image or compression library is needed.
// Given a size, draws the same picture into a square of that many pixels, scaled
// to its width and centred, for the small images of the Windows icon.
//
// usage: make_icon OUTPUT.png [SIZE]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 233;

struct Rgba {
  double r, g, b, a;
};

double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// Signed distance to a rounded rectangle centred at (cx, cy).
double roundedBox(double x, double y, double cx, double cy, double halfW, double halfH,
                  double radius) {
  const double qx = std::fabs(x - cx) - halfW + radius;
  const double qy = std::fabs(y - cy) - halfH + radius;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
         radius;
}

double circle(double x, double y, double cx, double cy, double radius) {
  return std::hypot(x - cx, y - cy) - radius;
}

// Distance to the segment (ax, ay)-(bx, by), minus half its thickness.
double stroke(double x, double y, double ax, double ay, double bx, double by, double halfWidth) {
  const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - t * dx, py - t * dy) - halfWidth;
}

void over(Rgba& dst, const Rgba& src, double coverage) {
  const double a = src.a * coverage;
  dst.r = src.r * a + dst.r * (1 - a);
  dst.g = src.g * a + dst.g * (1 - a);
  dst.b = src.b * a + dst.b * (1 - a);
  dst.a = a + dst.a * (1 - a);
}

// One sample of the picture; distances below zero are inside a shape.
Rgba sample(double x, double y) {
  Rgba pixel{0, 0, 0, 0};
  auto paint = [&](double distance, Rgba colour) { over(pixel, colour, clamp01(0.5 - distance)); };
  paint(roundedBox(x, y, 128, 116.5, 124, 112, 36), {0.11, 0.30, 0.62, 1});  // tile
  paint(roundedBox(x, y, 120, 112, 84, 84, 14), {0.97, 0.97, 0.94, 1});      // card
  const std::array<Rgba, 4> marks{
      {{0.90, 0.30, 0.25, 1}, {0.95, 0.70, 0.15, 1}, {0.25, 0.70, 0.35, 1}, {0.30, 0.55, 0.90, 1}}};
  for (int i = 0; i < 4; ++i) {
    const double rowY = 60 + 36 * i;
    paint(circle(x, y, 64, rowY, 11), marks[static_cast<std::size_t>(i)]);  // option mark
    paint(roundedBox(x, y, 126, rowY, 44, 5, 5), {0.70, 0.72, 0.78, 1});    // option line
  }
  const Rgba tick{0.15, 0.62, 0.30, 1};
  paint(std::min(stroke(x, y, 150, 150, 178, 182, 12), stroke(x, y, 178, 182, 232, 104, 12)), tick);
  return pixel;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  putU32(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  putU32(png, crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks: valid deflate without compressing.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
    const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + len >= raw.size() ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(len));
    z.push_back(static_cast<std::uint8_t>(len >> 8));
    z.push_back(static_cast<std::uint8_t>(~len));
    z.push_back(static_cast<std::uint8_t>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    if (raw.empty()) break;
  }
  putU32(z, (b << 16) | a);
  return z;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[2]) : 0;
  if (argc < 2 || argc > 3 || (argc == 3 && (size < 1 || size > kWidth))) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [SIZE]\n", argv[0]);
    return 2;
  }
  const int width = size > 0 ? size : kWidth;
  const int height = size > 0 ? size : kHeight;
  // A square keeps the picture's proportions: scaled to the square's width, with
  // equal clear bands above and below.
  const double scale = static_cast<double>(width) / kWidth;
  const double top = (height - kHeight * scale) / 2;
  std::vector<std::uint8_t> raw;
  // 4 x 4 samples a pixel smooth the edges; a smaller image takes more, so that
  // each of its pixels averages as much of the picture.
  const int samples = size > 0 ? std::max(4, 4 * kWidth / size / 2) : 4;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double px = (x + (sx + 0.5) / samples) / scale;
          const double py = (y + (sy + 0.5) / samples - top) / scale;
          if (py < 0 || py >= kHeight) continue;  // the clear bands
          const Rgba s = sample(px, py);
          sum.r += s.r * s.a;
          sum.g += s.g * s.a;
          sum.b += s.b * s.a;
          sum.a += s.a;
        }
      }
      const double alpha = sum.a / (samples * samples);
      for (const double channel : {sum.r, sum.g, sum.b}) {
        raw.push_back(
            static_cast<std::uint8_t>(std::lround(sum.a > 0 ? 255 * channel / sum.a : 0)));
      }
      raw.push_back(static_cast<std::uint8_t>(std::lround(255 * alpha)));
    }
  }
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putU32(header, static_cast<std::uint32_t>(width));
  putU32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", {});
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(png.data(), 1, png.size(), out) != png.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

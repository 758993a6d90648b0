// make_icon OUTPUT.ico: writes the program's icon, the tray's first frame
// at 32 x 32 in 32-bit colour with its alpha channel and an AND mask. Built
// and run on the build host while the program is cross-built.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/win32/tray_frames.h"

namespace {

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icon OUTPUT.ico\n", stderr);
    return 2;
  }
  using talvik::ui::win32::kTrayFrameSize;
  const auto pixels = talvik::ui::win32::DrawTrayFrame(0);
  constexpr uint32_t kSize = kTrayFrameSize;
  constexpr uint32_t kMaskRowBytes = (kSize + 31) / 32 * 4;
  constexpr uint32_t kImageBytes = 40 + kSize * kSize * 4 + kMaskRowBytes * kSize;

  std::string ico;
  Put16(ico, 0);  // ICONDIR: reserved, type 1 (icon), one image
  Put16(ico, 1);
  Put16(ico, 1);
  ico += static_cast<char>(kSize);  // ICONDIRENTRY
  ico += static_cast<char>(kSize);
  ico += '\0';  // no palette
  ico += '\0';
  Put16(ico, 1);   // planes
  Put16(ico, 32);  // bits per pixel
  Put32(ico, kImageBytes);
  Put32(ico, 6 + 16);  // offset of the image
  Put32(ico, 40);      // BITMAPINFOHEADER, twice the height: colour and mask
  Put32(ico, kSize);
  Put32(ico, kSize * 2);
  Put16(ico, 1);
  Put16(ico, 32);
  Put32(ico, 0);  // BI_RGB
  Put32(ico, kSize * kSize * 4 + kMaskRowBytes * kSize);
  Put32(ico, 0);
  Put32(ico, 0);
  Put32(ico, 0);
  Put32(ico, 0);
  // Rows bottom to top, pixels as B, G, R, A.
  for (uint32_t row = kSize; row-- > 0;) {
    for (uint32_t column = 0; column < kSize; ++column) Put32(ico, pixels[row * kSize + column]);
  }
  // The mask: 1 where the picture is fully transparent.
  for (uint32_t row = kSize; row-- > 0;) {
    std::string bits(kMaskRowBytes, '\0');
    for (uint32_t column = 0; column < kSize; ++column) {
      if ((pixels[row * kSize + column] >> 24) == 0) {
        bits[column / 8] = static_cast<char>(bits[column / 8] | (0x80 >> (column % 8)));
      }
    }
    ico += bits;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << ico;
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_icon: %s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}

#pragma once

// The seven 32 x 32 pictures of the notification-area icon, as pixels: a
// small table (a disk with three record lines) and a ring of seven dots
// round it, one of them lit; the lit dot walks round the ring from frame to
// frame. Plain C++ without windows.h, so that the build host can write the
// program's icon file from frame 0 with the very same drawing.

#include <array>
#include <cstdint>

namespace talvik::ui::win32 {

inline constexpr int kTrayFrameSize = 32;

// 0xAARRGGBB, straight (not premultiplied) alpha, rows top to bottom.
using TrayFramePixels = std::array<uint32_t, kTrayFrameSize * kTrayFrameSize>;

// Frame `frame` (0 .. 6), antialiased by 4 x 4 samples per pixel.
TrayFramePixels DrawTrayFrame(int frame);

}  // namespace talvik::ui::win32

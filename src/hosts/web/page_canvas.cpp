#include "hosts/web/page_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

// `count` lines of `width` pixels (red, green, blue, alpha) from the canvas's line `first` on; `done`
// when they are the picture's last.
EM_JS(void, zz_page_put_lines, (const uint8_t* rgba, int width, int first, int count, int done), {
  Module.zzPutLines(HEAPU8.subarray(rgba, rgba + count * width * 4), width, first, count, done !== 0);
});

// The canvas's width and height in its own pixels, which the page makes the screen's.
EM_JS(void, zz_page_canvas_size, (int* size), {
  const shown = Module.zzCanvasSize();
  HEAP32[size >> 2] = shown[0];
  HEAP32[(size >> 2) + 1] = shown[1];
});

namespace zz {

PageCanvas& PageCanvas::OfPage() {
  static PageCanvas canvas;
  return canvas;
}

PageCanvas::PageCanvas() : picture_(static_cast<size_t>(PictureWidth * PictureHeight), 0xFF000000) { Fit(); }

bool PageCanvas::Fit() {
  std::array<int, 2> size{};
  zz_page_canvas_size(size.data());
  const int width = std::max(size[0], 1);
  const int height = std::max(size[1], 1);
  if (width == scaler_.Width() && height == scaler_.Height()) return false;
  scaler_.Resize(width, height, {0, 0, width, height});
  return true;
}

void PageCanvas::Put(const std::vector<uint32_t>& picture, const std::bitset<PictureHeight>& lines) {
  // The canvas takes a rectangle at a time: one band for each stretch of changed lines, those closer
  // than a row of text apart in one (a worm's head and tail far apart are two small bands, not the
  // screen between them).
  int last = PictureHeight - 1;
  while (last >= 0 && !lines[static_cast<size_t>(last)]) --last;
  for (int first = 0; first <= last;) {
    while (!lines[static_cast<size_t>(first)]) ++first;
    int end = first;
    for (int next = first + 1; next <= last && next - end <= CellHeight; ++next)
      if (lines[static_cast<size_t>(next)]) end = next;
    Convert(picture, first, end);
    PutScaled(first, end, end == last);
    first = end + 1;
  }
}

void PageCanvas::Convert(const std::vector<uint32_t>& picture, int first, int last) {
  // The canvas's pixels are red, green, blue, alpha in memory: 0xAABBGGRR on this little-endian machine.
  for (size_t i = static_cast<size_t>(first * PictureWidth); i < static_cast<size_t>((last + 1) * PictureWidth); ++i) {
    uint32_t argb = picture[i];
    picture_[i] = 0xFF000000 | (argb & 0x00FF00) | (argb >> 16 & 0xFF) | (argb & 0xFF) << 16;
  }
}

void PageCanvas::PutAgain() { PutScaled(0, PictureHeight - 1, true); }

void PageCanvas::PutScaled(int first, int last, bool pictureDone) {
  SharpScaler::Lines shown = scaler_.Draw(picture_, first, last);
  if (shown.Last < shown.First) return;
  const int width = scaler_.Width();
  const uint32_t* band = scaler_.Pixels().data() + static_cast<size_t>(shown.First) * static_cast<size_t>(width);
  zz_page_put_lines(reinterpret_cast<const uint8_t*>(band), width, shown.First, shown.Last - shown.First + 1,
                    pictureDone ? 1 : 0);
}

}  // namespace zz

// The window's pixels in memory the X server reads itself (MIT-SHM): a picture goes to it as a
// request of a few bytes, where through the connection every pixel would be copied into the kernel
// and out again, at a cost that grew with the window.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

struct _XDisplay;
struct _XGC;
struct _XImage;

namespace zz {

// Fills `image` in as `width` x `height` pixels of 8-bit red, green and blue, 32 bits each, at
// `pixels`, for a window of `depth`; false where Xlib cannot take them so.
bool DescribePixels(_XImage& image, int depth, int width, int height, uint32_t* pixels);

class SharedImage {
 public:
  // Pixels of `width` x `height` (8-bit red, green and blue, 32 bits each) shared with the X server
  // of `display`; nullptr where the server cannot share memory with this program (another machine,
  // no extension) or the system gives none.
  static std::unique_ptr<SharedImage> Create(_XDisplay* display, int depth, int width, int height);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixels, row after row.
  std::span<uint32_t> Pixels() const { return pixels_; }
  // Asks the server to show lines `first` to `last` in `window`. The server reads them when it comes
  // to the request: should they change before, it shows them as they are then, and the request that
  // follows the change shows them again.
  void Put(unsigned long window, _XGC* gc, int first, int last);

 private:
  struct Segment;
  SharedImage(_XDisplay* display, std::unique_ptr<Segment> segment, int width, int height);

  _XDisplay* display_;
  std::unique_ptr<Segment> segment_;
  std::span<uint32_t> pixels_;
  int width_;
  int height_;
};

}  // namespace zz

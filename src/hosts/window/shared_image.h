// The window's pixels in memory the X server reads itself (MIT-SHM): a picture goes to it as a
// request of a few bytes, where through the connection every pixel would be copied into the kernel
// and out again, at a cost that grew with the window.
#pragma once

#include <cstdint>
#include <memory>

struct _XDisplay;
struct _XGC;

namespace zz {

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
  // Copies lines `first` to `last` of `pixels` (as wide as this) and asks the server to show them in
  // `window`. The server reads them when it comes to the request: should it come later than the
  // next Put, it shows that one's lines a picture early, and that Put shows them again.
  void Put(const uint32_t* pixels, unsigned long window, _XGC* gc, int first, int last);

 private:
  struct Segment;
  SharedImage(_XDisplay* display, std::unique_ptr<Segment> segment, int width, int height);

  _XDisplay* display_;
  std::unique_ptr<Segment> segment_;
  int width_;
  int height_;
};

}  // namespace zz

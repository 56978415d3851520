#include "hosts/window/shared_image.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <utility>

namespace zz {

namespace {

// Whether the server refused a request while it was watched: one on another machine refuses to
// attach memory it cannot reach.
bool refused = false;
int NoteRefusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

}  // namespace

bool DescribePixels(XImage& image, int depth, int width, int height, uint32_t* pixels) {
  image = XImage{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(pixels);
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = depth;
  image.bytes_per_line = width * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0x00FF00;
  image.blue_mask = 0x0000FF;
  return XInitImage(&image) != 0;
}

struct SharedImage::Segment {
  XShmSegmentInfo Info{};
  XImage Image{};
};

std::unique_ptr<SharedImage> SharedImage::Create(Display* display, int depth, int width, int height) {
  if (width <= 0 || height <= 0 || !XShmQueryExtension(display)) return nullptr;
  auto segment = std::make_unique<Segment>();
  XImage& image = segment->Image;
  if (!DescribePixels(image, depth, width, height, nullptr)) return nullptr;
  XShmSegmentInfo& info = segment->Info;
  info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(width) * static_cast<size_t>(height) * 4, IPC_CREAT | 0600);
  if (info.shmid < 0) return nullptr;
  void* address = shmat(info.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(info.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  info.shmaddr = image.data = static_cast<char*>(address);
  info.readOnly = True;
  image.obdata = reinterpret_cast<char*>(&info);
  XSync(display, False);
  refused = false;
  XErrorHandler previous = XSetErrorHandler(NoteRefusal);
  bool attached = XShmAttach(display, &info);
  XSync(display, False);
  attached = attached && !refused;
  XSetErrorHandler(previous);
  // Marked for removal now that the server holds it (or will not): it goes once both have let go,
  // however this program ends.
  shmctl(info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(address);
    return nullptr;
  }
  return std::unique_ptr<SharedImage>(new SharedImage(display, std::move(segment), width, height));
}

SharedImage::SharedImage(Display* display, std::unique_ptr<Segment> segment, int width, int height)
    : display_(display),
      segment_(std::move(segment)),
      pixels_(reinterpret_cast<uint32_t*>(segment_->Info.shmaddr), static_cast<size_t>(width) * static_cast<size_t>(height)),
      width_(width),
      height_(height) {}

SharedImage::~SharedImage() {
  // The server lets go once it has shown what was asked before.
  XShmDetach(display_, &segment_->Info);
  shmdt(segment_->Info.shmaddr);
}

void SharedImage::Put(unsigned long window, GC gc, int first, int last) {
  XShmPutImage(display_, window, gc, &segment_->Image, 0, first, 0, first, static_cast<unsigned>(width_),
               static_cast<unsigned>(last - first + 1), False);
}

}  // namespace zz

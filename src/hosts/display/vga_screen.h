// The text screen as the hosts that draw VGA pixels show it (the window, the page): the rasteriser's
// picture of the video memory with the pointer and the cursor at a moment.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/display/rasteriser.h"
#include "hosts/display/shown_overlay.h"

namespace zz {

class VgaScreen {
 public:
  // Paints the picture; a picture wanted whole tells every line as changed.
  PaintResult Paint(const ShownPicture& picture);
  // The picture the last Paint painted, and its pixels.
  const TextPicture& Painted() const { return painted_; }
  const std::vector<uint32_t>& Pixels() const { return rasteriser_.Pixels(); }

 private:
  TextRasteriser rasteriser_;
  TextPicture painted_;
};

}  // namespace zz

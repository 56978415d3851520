// What the page's script asks the program for outside a session.
#include <emscripten.h>

#include <cstddef>

#include "hosts/recording/recording.h"

// The largest recording the replay reads: a larger file is refused before the page reads it.
extern "C" EMSCRIPTEN_KEEPALIVE size_t zz_recording_file_bytes() { return zz::RecordingLimits::FileBytes; }

// Program entry on the web page: the level files come with the page, the data files live in the
// browser's storage (the page mounts it), and one session follows another for as long as the page
// is open: played, each recorded for the player to download, or a recording watched.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "hosts/recording/recording.h"
#include "hosts/web/page_front_end.h"
#include "platform/cp437.h"
#include "platform/file_locations.h"
#include "programs/live_session.h"
#include "programs/recorded_play.h"
#include "startup/program.h"

namespace {

// Where the page puts its files: the levels it brings, the browser's storage for the data files, the
// session played last and the recording to watch.
const zz::FileLocations PageFiles{"/zickzack/levels", "/zickzack/daten"};
constexpr const char* PlayedRecording = "/tmp/zickzack.zzrec";
// The recording to watch keeps the player's name for it, so that what is said of it names it.
constexpr const char* WatchedDirectory = "/aufnahmen";

constexpr const char* LeftText = "ZickZack ist beendet. Auf Wiedersehen!";

// The page's host: its canvas, at `speed` times as fast as the wall clock.
zz::OpenLiveHost PageHost(int speed) {
  return [speed] { return std::make_unique<zz::LiveHost>(std::make_unique<zz::PageFrontEnd>(), speed); };
}

// A played session: the text to show when it ended, empty when the page asked for a replay meanwhile.
std::string PlayOnce() {
  std::optional<zz::SessionRecorder> recorder;
  try {
    recorder.emplace(PlayedRecording, PageFiles);
  } catch (const zz::RecordingError& error) {
    std::fprintf(stderr, "zickzack: %s\n", error.what());  // the game is played unrecorded
  }
  const zz::SessionEnd end =
      zz::PlayLive(PageHost(1), recorder ? &*recorder : nullptr, PageFiles, zz::DelaySource::ClockRate);
  if (!end.Failure.empty()) {
    std::fprintf(stderr, "zickzack: %s\n", end.Failure.c_str());
    return "Fehler: " + end.Failure;
  }
  if (zz::ReplayWaiting()) return "";
  std::fputs(end.Message.c_str(), stdout);
  return LeftText;
}

// The recording dropped on the page, on the page's canvas.
std::string WatchOnce() {
  zz::TakeWaitingReplay();
  if (chdir(WatchedDirectory) != 0) return "Die Aufnahme ist verschwunden.";
  const zz::ReplayEnd end = zz::Replay(zz::WatchedRecordingName(), PageFiles, PageHost(zz::ReplaySpeed()));
  chdir("/");
  if (end.Text.empty()) return "";
  return zz::Utf8FromCp437(end.ProgramMessage) + end.Text;
}

}  // namespace

// The largest recording the replay reads: the page refuses a larger file before it reads it.
extern "C" EMSCRIPTEN_KEEPALIVE size_t zz_recording_file_bytes() { return zz::RecordingLimits::FileBytes; }

int main() {
  // The browser's file system starts with a mask that leaves a new file no permission at all; the
  // page is the player's alone, as a home directory is.
  umask(022);
  zz::UseFileLocations(PageFiles);
  zz::NextSession next = zz::ReplayWaiting() ? zz::NextSession::Replay : zz::NextSession::Play;
  for (;;) {
    std::string ended = next == zz::NextSession::Replay ? WatchOnce() : PlayOnce();
    next = ended.empty() && zz::ReplayWaiting() ? zz::NextSession::Replay : zz::ShowEndAndWait(ended);
  }
}

#include "hosts/web/page_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <string>

#include "hosts/keyboard/dom_key_codes.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/page_canvas.h"
#include "platform/cp437.h"
#include "platform/ending_signals.h"

// The page's side (page/*.js): it queues input and wakes a sleeping program.

// Sleeps until `ms` have passed (-1: no limit) or the page has input; 0 gives the page a look.
EM_ASYNC_JS(void, zz_page_wait, (int ms), { await Module.zzWait(ms); });

// The next queued input: its numbers into `fields` and a key's name into `code`; returns its kind
// (PageInput), 0 when none is left.
EM_JS(int, zz_page_next_input, (int* fields, int fieldCount, char* code, int codeSize), {
  const input = Module.zzNextInput();
  if (!input) return 0;
  for (let i = 0; i < fieldCount; ++i) HEAP32[(fields >> 2) + i] = input.numbers[i] | 0;
  stringToUTF8(input.code || "", code, codeSize);
  return input.kind;
});

// A line beside the picture (a replay paused), or none.
EM_JS(void, zz_page_note, (const char* text), { Module.zzNote(UTF8ToString(text)); });

EM_JS(int, zz_page_yield_due, (void), { return Module.zzYieldDue() ? 1 : 0; });

EM_JS(void, zz_page_system_pointer, (int shown), { Module.zzSystemPointer(shown != 0); });

EM_JS(int, zz_page_replay_waiting, (void), { return Module.zzReplayWaiting ? 1 : 0; });
EM_JS(int, zz_page_replay_speed, (void), { return Module.zzReplaySpeed(); });
EM_JS(void, zz_page_take_replay, (void), { Module.zzReplayWaiting = false; });
EM_JS(void, zz_page_watched_name, (char* name, int size), { stringToUTF8(Module.zzWatchedName, name, size); });

EM_ASYNC_JS(int, zz_page_end_and_wait, (const char* text), {
  return await Module.zzEndAndWait(UTF8ToString(text));
});

namespace zz {

namespace {

ShownScreen shownScreen;
// The program's pointer is drawn once a mouse has moved on the page: a finger leaves no pointer.
bool mouseMoved = false;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const ShownScreen* zz_shown_screen() { return &shownScreen; }

bool ReplayWaiting() { return zz_page_replay_waiting() != 0; }
void TakeWaitingReplay() { zz_page_take_replay(); }
std::string WatchedRecordingName() {
  std::array<char, 256> name{};
  zz_page_watched_name(name.data(), static_cast<int>(name.size()));
  return name.data();
}
int ReplaySpeed() { return std::clamp(zz_page_replay_speed(), 1, 100); }

NextSession ShowEndAndWait(std::string_view text) {
  const std::string shown(text);
  for (;;) {
    switch (static_cast<PageEndWait>(zz_page_end_and_wait(shown.c_str()))) {
      case PageEndWait::Play: return NextSession::Play;
      case PageEndWait::Replay: return NextSession::Replay;
      case PageEndWait::CanvasResized:  // the last picture stays, at the new size
        if (PageCanvas::OfPage().Fit()) PageCanvas::OfPage().PutAgain();
        break;
    }
  }
}

PageFrontEnd::~PageFrontEnd() { zz_page_system_pointer(1); }

void PageFrontEnd::ShowNote(std::string_view note) { zz_page_note(std::string(note).c_str()); }

Inputs PageFrontEnd::Wait(int64_t untilNs, const LiveClock& clock) {
  Inputs inputs;
  const int64_t sleepNs = clock.RealNs(std::max<int64_t>(untilNs - clock.NowNs(), 0));
  const int timeoutMs = untilNs < 0 ? -1 : static_cast<int>((sleepNs + 999'999) / 1'000'000);
  // A mere look hands the tab back only now and then: input comes only while the page has it, but
  // every sleep costs the program's whole stack unwound and wound up again.
  if (timeoutMs != 0 || zz_page_yield_due()) zz_page_wait(timeoutMs);
  TakeEvents(inputs);
  // Another session is wanted: this one ends as a window closed under it does.
  if (ReplayWaiting()) inputs.Ending = ExitStatusFor(SIGHUP);
  return inputs;
}

void PageFrontEnd::TakeEvents(Inputs& inputs) {
  std::array<int, PageInputNumbers> fields{};
  std::array<char, PageKeyNameBytes> code{};
  auto type = [&](int codePoint) {
    std::string text;
    AppendUtf8(text, static_cast<char32_t>(codePoint));
    keys_.Text(text, inputs.Keys);
  };
  for (;;) {
    auto kind = PageInput{zz_page_next_input(fields.data(), PageInputNumbers, code.data(), PageKeyNameBytes)};
    if (kind == PageInput::None) break;
    switch (kind) {
      case PageInput::KeyDown: {
        KeyPress press = keys_.Press(UsbKeyOfDomCode(code.data()), static_cast<uint8_t>(fields[0]), inputs.Keys);
        // Ctrl+C is the browser's copy here, and Alt+Enter the page's full screen.
        if (press.What == KeyPress::Kind::Text && fields[1] != 0) type(fields[1]);
        break;
      }
      case PageInput::KeyUp: keys_.Release(UsbKeyOfDomCode(code.data())); break;
      case PageInput::Text: type(fields[0]); break;
      case PageInput::Pointer:
        mouseMoved = mouseMoved || fields[4] != 0;
        Point(fields[0], fields[1], static_cast<uint16_t>(fields[2] & 7), fields[3] != 0, inputs);
        break;
      case PageInput::CanvasResized:
        if (PageCanvas::OfPage().Fit()) inputs.Whole = true;
        break;
      case PageInput::None: break;
    }
  }
}

void PageFrontEnd::Point(int x, int y, uint16_t buttons, bool over, Inputs& inputs) {
  overPicture_ = over;
  inputs.Pointer.push_back(
      {buttons, std::clamp(x / CellWidth + 1, 1, ScreenColumns), std::clamp(y / CellHeight + 1, 1, ScreenRows)});
  UpdateSystemPointer();
}

void PageFrontEnd::UpdateSystemPointer() {
  int shown = overPicture_ && pointerDrawn_ ? 0 : 1;
  if (shown != systemPointer_) zz_page_system_pointer(shown);
  systemPointer_ = shown;
}

PictureMotion PageFrontEnd::Show(const ShownPicture& wanted) {
  ShownPicture shown = wanted;
  if (!mouseMoved) shown.Overlay.PointerCell = -1;
  PaintResult painted = screen_.Paint(shown);
  const TextPicture& picture = screen_.Painted();
  shownScreen = {*picture.Cells,
                 picture.PointerCell,
                 picture.BlinkOn,
                 picture.CursorShown,
                 static_cast<uint8_t>(picture.CursorColumn),
                 static_cast<uint8_t>(picture.CursorRow),
                 picture.CursorStart,
                 picture.CursorEnd};
  // The screen is told before the picture, for whoever watches the page's pictures come.
  if (painted.Changed()) PageCanvas::OfPage().Put(screen_.Pixels(), painted.Lines);
  pointerDrawn_ = shown.Overlay.PointerCell >= 0;
  UpdateSystemPointer();
  PictureMotion motion;
  motion.Blinks = painted.Blinks;
  motion.CursorBlinks = shown.Overlay.CursorVisible;
  return motion;
}


}  // namespace zz

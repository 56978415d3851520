#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <string>

#include "hosts/display/dos_console_text.h"
#include "hosts/keyboard/dom_key_codes.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/page_canvas.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"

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

EM_JS(int, zz_page_yield_due, (void), { return Module.zzYieldDue() ? 1 : 0; });

EM_JS(void, zz_page_system_pointer, (int shown), { Module.zzSystemPointer(shown != 0); });

EM_JS(int, zz_page_replay_waiting, (void), { return Module.zzReplayWaiting ? 1 : 0; });
EM_JS(int, zz_page_replay_speed, (void), { return Module.zzReplaySpeed(); });
EM_JS(void, zz_page_take_replay, (void), { Module.zzReplayWaiting = false; });

EM_ASYNC_JS(int, zz_page_end_and_wait, (const char* text), {
  return await Module.zzEndAndWait(UTF8ToString(text));
});

namespace zz {

namespace {

ShownScreen shownScreen;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const ShownScreen* zz_shown_screen() { return &shownScreen; }

bool ReplayWaiting() { return zz_page_replay_waiting() != 0; }
void TakeWaitingReplay() { zz_page_take_replay(); }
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

WebHost::WebHost(int speed) : clock_(speed), pacing_(clock_, *this) {
  startTimeOfDayNs_ = LocalTimeNs();
}

WebHost::~WebHost() { zz_page_system_pointer(1); }

void WebHost::AfterClockQuery(Machine& machine) {
  pacing_.AfterClockQuery(machine.EmulatedNs(), machine.ShownVideo().ChangeCount());
}

void WebHost::BeforeInput(Machine& machine) {
  if (!mouse_.Empty()) ReleaseMouse();
  pacing_.BeforeInput(machine.EmulatedNs(), machine.ShownVideo().ChangeCount());
}

void WebHost::WaitForKey(Machine& machine) {
  pacing_.WaitForKey(machine.EmulatedNs(), [&machine] { return !machine.Keys().Empty(); });
}

void WebHost::Wait(int64_t untilNs, bool blocked) {
  waitingForKey_ = blocked;
  if (!mouse_.Empty()) ReleaseMouse();
  int64_t now = pacing_.NowNs();
  int64_t until = untilNs;
  if (int64_t picture = NextPictureNs(blocked); picture >= 0) until = until < 0 ? picture : std::min(until, picture);
  int64_t sleepNs = clock_.RealNs(std::max<int64_t>(until - now, 0));
  int timeoutMs = until < 0 ? -1 : static_cast<int>((sleepNs + 999'999) / 1'000'000);
  // A mere look hands the tab back only now and then: input comes only while the page has it, but
  // every sleep costs the program's whole stack unwound and wound up again.
  if (timeoutMs != 0 || zz_page_yield_due()) zz_page_wait(timeoutMs);
  TakeEvents();
  // Another session is wanted: this one ends as a window closed under it does.
  if (ReplayWaiting()) throw ProgramExit(128 + SIGHUP, "");
  ReleaseMouse();
  now = pacing_.NowNs();
  int64_t picture = NextPictureNs(blocked);
  if (picture >= 0 && now >= picture) pacing_.Show(now);
  waitingForKey_ = false;
}

void WebHost::TakeEvents() {
  std::array<int, PageInputNumbers> fields{};
  std::array<char, PageKeyNameBytes> code{};
  auto type = [this](int codePoint) {
    std::string text;
    AppendUtf8(text, static_cast<char32_t>(codePoint));
    keys_.Text(text, typed_);
  };
  for (;;) {
    auto kind = PageInput{zz_page_next_input(fields.data(), PageInputNumbers, code.data(), PageKeyNameBytes)};
    if (kind == PageInput::None) break;
    switch (kind) {
      case PageInput::KeyDown: {
        KeyPress press = keys_.Press(UsbKeyOfDomCode(code.data()), static_cast<uint8_t>(fields[0]), typed_);
        // Ctrl+C is the browser's copy here, and Alt+Enter the page's full screen.
        if (press.What == KeyPress::Kind::Text && fields[1] != 0) type(fields[1]);
        break;
      }
      case PageInput::KeyUp: keys_.Release(UsbKeyOfDomCode(code.data())); break;
      case PageInput::Text: type(fields[0]); break;
      case PageInput::Pointer: QueueMouse(fields[0], fields[1], static_cast<uint16_t>(fields[2] & 7), fields[3] != 0); break;
      case PageInput::CanvasResized:
        if (PageCanvas::OfPage().Fit()) screen_.Redraw();
        break;
      case PageInput::None: break;
    }
    for (const Keystroke& key : typed_) machine_->Keys().Push(key);  // a full buffer drops it, as the BIOS does
    typed_.clear();
  }
}

bool WebHost::PictureDue(int64_t atNs) const { return screen_.Due(atNs, machine_->ShownVideo(), CurrentOverlay()); }

bool WebHost::InputForProgram() const { return !machine_->Keys().Empty() || machine_->Mouse().Buttons() != 0; }

int64_t WebHost::NextEventNs() const {
  int64_t next = -1;
  auto earlier = [&next](int64_t at) { next = next < 0 ? at : std::min(next, at); };
  if (int64_t change = screen_.NextChangeNs(); change >= 0) earlier(change);
  if (!mouse_.Empty()) earlier(pacing_.WallOf(mouse_.PressedAtNs() + ShortestPressNs));
  return next;
}

void WebHost::QueueMouse(int x, int y, uint16_t buttons, bool over) {
  overPicture_ = over;
  mouse_.Add(buttons, std::clamp(x / CellWidth + 1, 1, ScreenColumns), std::clamp(y / CellHeight + 1, 1, ScreenRows));
  ReleaseMouse();
  UpdateSystemPointer();
}

void WebHost::UpdateSystemPointer() {
  int shown = overPicture_ && machine_->Mouse().PointerVisible() ? 0 : 1;
  if (shown != systemPointer_) zz_page_system_pointer(shown);
  systemPointer_ = shown;
}

void WebHost::Present(int64_t nowNs) {
  const bool whole = screen_.RedrawWanted();
  PaintResult painted = screen_.Paint(machine_->ShownVideo(), CurrentOverlay(), nowNs);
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
  if (painted.Changed() || whole)
    PageCanvas::OfPage().Put(screen_.Pixels(), whole ? std::bitset<PictureHeight>().set() : painted.Lines);
  UpdateSystemPointer();
}

void WebHost::Finish(Machine& machine) {
  int64_t lead = pacing_.WallOf(machine.EmulatedNs()) - pacing_.NowNs();
  if (lead > 0) zz_page_wait(static_cast<int>(clock_.RealNs(std::min(lead, Pacing::RunAheadNs)) / 1'000'000));
  pacing_.Show(pacing_.NowNs());  // the page keeps the last picture: what the program left on the screen
}

void WebHost::ShowExitMessage(Machine& machine, std::string_view message) {
  TextCursor& cursor = machine.Cursor();
  TypeAtCursor(machine.ShownVideo(), cursor, message);
  cursor.StartLine = static_cast<uint8_t>(cursor.StartLine & ~0x20);  // DOS shows its cursor again
  pacing_.Show(pacing_.NowNs());
}

}  // namespace zz

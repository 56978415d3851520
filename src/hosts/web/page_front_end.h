// The host for players in a browser tab: the live core's front end on a canvas of the page, showing
// the text screen as the VGA showed its text mode.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/display/vga_screen.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/live/front_end.h"

namespace zz {

// The emulated PC on the page's canvas. The program is one thread of busy loops that never returns
// to the browser; it sleeps through Asyncify, handing the tab back until its time comes or the page
// has input for it (a key, the pointer, a recording dropped on the page), so an idle tab costs
// nothing and a key wakes it at once.
//
// When the page asks for another session (a recording to watch), the program is ended as closing
// the window ends it (exit status 129). The canvas keeps the last picture.
class PageFrontEnd : public FrontEnd {
 public:
  ~PageFrontEnd() override;

  Inputs Wait(int64_t untilNs, const LiveClock& clock) override;
  PictureMotion Show(const ShownPicture& picture) override;
  void Close() override {}
  bool HasMouse() const override { return true; }
  void ShowNote(std::string_view note) override;
  // DOS writes the message at the cursor: it stays on the canvas.
  ExitMessage ExitMessageShows() const override { return ExitMessage::KeptOnScreen; }

 private:
  void TakeEvents(Inputs& inputs);  // what the page has queued since the last look
  void Point(int x, int y, uint16_t buttons, bool over, Inputs& inputs);
  void UpdateSystemPointer();

  VgaScreen screen_;  // what the canvas shows of the text screen
  KeyTranslator keys_;
  bool overPicture_ = false;
  bool pointerDrawn_ = false;  // the last picture shows the program's pointer
  int systemPointer_ = -1;  // as the page was last told: 1 shown, 0 hidden
};

// The page's wish for the next session, once one has ended or the page has asked to leave this one.
enum class NextSession { Play, Replay };
// Whether the page has a recording waiting to be watched instead of the running session; taking it
// makes it the one watched now.
bool ReplayWaiting();
void TakeWaitingReplay();
// The file name the player's recording had, which it has in the folder the page puts it in.
std::string WatchedRecordingName();
// How many times as fast as it was played the viewer wants a recording shown (1 to 100).
int ReplaySpeed();
// Shows the end of a session under the canvas (German, for the player) and sleeps until the page
// asks for another session.
NextSession ShowEndAndWait(std::string_view text);

}  // namespace zz

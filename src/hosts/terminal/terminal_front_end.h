// The host for players in a real terminal: the live core's front end on terminfo, which reads the
// terminal's input and shows each picture as the bytes that change it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/live/front_end.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/screen_renderer.h"
#include "hosts/terminal/terminal_session.h"

namespace zz {

// The emulated PC in a terminal: input is read while the process sleeps, so it wakes at once for a
// key.
//
// Ctrl+C, every ending signal (EndingSignals) and a lost terminal end the program with the exit
// status of the signal (130, 143, 129, 131, ...); the terminal is given back before anything is
// printed. Ctrl+Z and SIGTSTP suspend the program as terminal programs do. In a terminal too small
// for the screen, a notice asks for more room, and what is typed meanwhile goes nowhere.
class TerminalFrontEnd : public FrontEnd {
 public:
  // Takes over the terminal; throws NoTerminal.
  TerminalFrontEnd();

  Inputs Wait(int64_t untilNs, const LiveClock& clock) override;
  bool Pending() const override { return session_.SignalsPending(); }
  int64_t NextEventNs() const override { return decoder_.Deadline().value_or(-1); }

  bool CanShow() const override { return !session_.HungUp() && renderer_.Fits(); }
  PictureMotion Show(const ShownPicture& picture) override;
  // On the row below the screen where the terminal has one, and in its title where it has one.
  void ShowNote(std::string_view note) override;

  // The orderly end's black screen is cleared in the terminal's own colours.
  void LeaveLastPicture() override;
  void Suspend() override;
  // Gives the terminal back, its title as it was.
  void Close() override {
    session_.ShowTitle("");
    session_.Restore();
  }

  bool HasMouse() const override { return session_.MouseReporting(); }
  ExitMessage ExitMessageShows() const override { return ExitMessage::Printed; }

 private:
  void ReadInput(int64_t nowNs, Inputs& inputs);
  void TakeSignals(Inputs& inputs);
  void Take(const std::vector<TerminalInput>& decoded, Inputs& inputs);
  void Resized();     // the terminal's size read again
  void ShowNotice();  // in a terminal too small: asks for a larger one
  void Send(const std::string& bytes);
  void LoseTerminal(Inputs& inputs);

  TerminalSession session_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  std::vector<TerminalInput> decoded_;  // decoded in this wait
  std::string picture_;  // the bytes of one picture, sent in one write
};

}  // namespace zz

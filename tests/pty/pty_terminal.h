// A terminal emulator on a pseudo-terminal: starts a program in it, types, clicks, and reads the
// screen back cell by cell, for end-to-end tests and whole-program measurements.
#pragma once

#include <sys/types.h>
#include <vterm_keycodes.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty/repeat_filter.h"

struct VTerm;
struct VTermScreen;

namespace zz::test {

using Milliseconds = std::chrono::milliseconds;

enum class Replies { AtOnce, Held };

// What libvterm shows in one cell; colours are xterm palette numbers, -1 for the default colour.
struct Cell {
  std::string Text;  // UTF-8, a blank for an empty cell
  int Foreground = -1;
  int Background = -1;
  bool Bold = false;
  bool Reverse = false;
};

// A fresh directory to play in: the built level files, all or all but one.
class PlayDirectory {
 public:
  explicit PlayDirectory(int missingLevel = 0);
  ~PlayDirectory();
  PlayDirectory(const PlayDirectory&) = delete;
  PlayDirectory& operator=(const PlayDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// How the program is started beyond its directory: its arguments, what is set in its environment,
// and the terminal type it is told (TERM).
struct Launch {
  std::vector<std::string> Arguments;
  std::vector<std::pair<std::string, std::string>> Environment;
  std::string Term = "xterm-256color";
  // How the emulator takes repeats: as the characters they stand for, or as a terminal without rep.
  Repeats RepeatsAre = Repeats::Expanded;
  // How the terminal's answers to the program's questions (where the cursor stands) go back: at
  // once, or held until ReleaseReplies (never, where it is not called), as over a slow link.
  Replies RepliesAre = Replies::AtOnce;
};

class PtyTerminal {
 public:
  // Starts `binary` in `directory` on a terminal of the given size, in UTF-8.
  PtyTerminal(const std::string& binary, const std::filesystem::path& directory, int columns = 80,
              int rows = 25)
      : PtyTerminal(binary, directory, Launch{}, columns, rows) {}
  PtyTerminal(const std::string& binary, const std::filesystem::path& directory, const Launch& launch,
              int columns = 80, int rows = 25);
  ~PtyTerminal();  // a program still running is killed
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  pid_t Pid() const { return pid_; }

  void Send(std::string_view bytes);
  // The answers held so far (Replies::Held) go to the program, after `typedFirst` in the same write
  // (keys typed just before them); those to come go at once.
  void ReleaseReplies(std::string_view typedFirst = {});
  const std::string& HeldReplies() const { return heldReplies_; }
  // A key as the terminal sends it in the modes the program has set (the cursor keys in
  // application mode, for instance).
  void PressKey(VTermKey key);
  // A mouse button (0 left, 1 middle, 2 right) pressed or released at a terminal cell, as an SGR report.
  void SendMouse(int button, int column, int row, bool press);
  // A click: press, a human's pause, release (the left button unless another is named).
  void Click(int column, int row, int button = 0);
  void Resize(int columns, int rows);
  // Closes the terminal's side, as a terminal window closed under the program does.
  void CloseTerminal();

  // Reads the program's output until `done` holds (tested after every piece) or the time is up.
  bool WaitUntil(const std::function<bool()>& done, Milliseconds timeout);
  bool WaitForText(int column, int row, std::string_view utf8, Milliseconds timeout);
  // Reads output for this long, whatever comes.
  void Pump(Milliseconds duration);

  // Screen queries, cells counted from 1.
  Cell CellAt(int column, int row) const;
  std::string TextAt(int column, int row, int length) const;
  bool Contains(std::string_view utf8) const;
  // Where the terminal's cursor stands (column, row from 1).
  std::pair<int, int> CursorPosition() const;
  // The colours the next character would be written in (palette numbers, -1 the default), as a
  // cell: its text empty.
  Cell Pen() const;
  std::string Dump() const;  // the whole screen, for failure messages

  // Terminal modes as the program set them.
  struct Modes {
    bool AltScreen = false;
    bool CursorVisible = true;
    int Mouse = 0;  // libvterm's VTERM_PROP_MOUSE_* value
    std::string Title;  // the window title, as the program last set it
  };
  const Modes& CurrentModes() const { return modes_; }
  // Whether the line discipline is back to lines, echo and signal keys, as the pty started.
  bool CookedInput() const;
  // Whether it is set as the program needs it: no lines, no echo, no signal keys, Enter kept as 13.
  bool RawInput() const;
  const std::string& Output() const { return output_; }

  // Waits for the program to end; its exit status, or 128 + signal when a signal ended it.
  std::optional<int> WaitForExit(Milliseconds timeout);
  bool Running();
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  bool ReadSome(Milliseconds timeout);  // false once the program's side is closed
  // What libvterm sends the program: the keys typed, and its answers while it reads the output.
  static void FromTerminal(const char* bytes, size_t length, void* user);

  pid_t pid_ = -1;
  int master_ = -1;
  int columns_;
  int rows_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  RepeatFilter repeats_{Repeats::Expanded};
  bool holdReplies_ = false;
  bool readingOutput_ = false;  // libvterm is reading the program's output: what it sends is an answer
  std::string heldReplies_;
  std::string output_;
  Modes modes_;
  std::optional<int> exitStatus_;
};

}  // namespace zz::test

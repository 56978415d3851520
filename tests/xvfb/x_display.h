// The window host under a real X server of its own (Xvfb): the program started with --window, keys
// and clicks sent as real input events (xdotool), the window's picture taken (xwd) and read back
// cell by cell.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty/pty_terminal.h"

struct _XDisplay;  // Xlib's Display, whose header defines macros that clash with ordinary names

namespace zz::test {

// An X server on a display of its own, for as long as this lives, and the test's own connection to
// it. The server never resets: a reset, when the last client leaves, closes every connection still
// being set up, and the program's first one would be lost where a tool's query had just left.
class XDisplay {
 public:
  // `without`: an extension the server leaves out (as MIT-SHM, which a server on another machine
  // cannot offer), or none.
  explicit XDisplay(int width = 1280, int height = 1024, const std::string& without = "");
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  const std::string& Name() const { return name_; }  // ":N"
  // Ready once the server has set up a connection: it takes the program's from then on.
  bool Ready() const { return connection_ != nullptr; }
  // The test's own connection, for what the test asks the server or sends through it.
  _XDisplay* Connection() const { return connection_; }
  // Gives each character of `utf8` that no key has a spare key of its own, for as long as the
  // display lives. xdotool types such a character by binding a spare key for that one press and
  // unbinding it right after: a program that reads the press only after the unbinding, as on a
  // loaded machine, gets no character.
  void KeepKeysFor(std::string_view utf8) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
  _XDisplay* connection_ = nullptr;
};

// One taken picture of the window: 0xRRGGBB pixels.
struct Screenshot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
};

// How one cell was read: whether it shows the glyph asked for, and in which colours.
struct CellSeen {
  bool Shows = false;
  uint32_t Foreground = 0;
  uint32_t Background = 0;
};

// Where the 720 x 400 picture stands in the shot and how its pixels were scaled, so that each of its
// pixels can be looked at where it was not blurred into its neighbour.
class PictureReader {
 public:
  explicit PictureReader(const Screenshot& shot);
  // The colour of picture pixel (x, y), 0..719, 0..399; nullopt where the scaling mixed it with the
  // line above or below on every shown line it reaches.
  std::optional<uint32_t> Pixel(int x, int y) const;
  // Whether cell (column, row) shows CP437 `code`, and its colours.
  CellSeen Cell(int column, int row, uint8_t code) const;
  // Whether the cells from (column, row) on show `utf8`.
  bool ShowsText(int column, int row, std::string_view utf8) const;
  // Where the picture stands in the shot, how large, and its whole factor across.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Across() const { return across_; }

 private:
  const Screenshot& shot_;
  int left_ = 0, top_ = 0, width_ = 720, height_ = 540;
  int across_ = 1;  // picture pixels were widened by this whole factor
};

// The program in its window on `display`, in `directory`; killed if still running at the end. The
// program is this build's unless another (an installed one) is named.
class WindowedGame {
 public:
  WindowedGame(const XDisplay& display, const std::filesystem::path& directory,
               const std::vector<std::string>& arguments = {"--window", "--quick"},
               const std::string& binary = ZZ_BINARY);
  ~WindowedGame();
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  bool WaitForWindow(Milliseconds timeout);
  Screenshot Shot() const;
  // Waits until the window's picture shows `utf8` at (column, row), or passes `check`.
  bool WaitForText(int column, int row, std::string_view utf8, Milliseconds timeout);
  bool WaitUntilShown(const std::function<bool(const PictureReader&)>& check, Milliseconds timeout);

  // xdotool key names ("s", "Return", "space", "Escape"), typed as real key events.
  void Key(const std::string& keys) const;
  void Type(const std::string& text) const;
  void ClickCell(int column, int row, int button = 1) const;
  void CloseWindow() const;  // as the window manager's close button asks; nothing before the window shows
  void ResizeWindow(int width, int height) const;
  void MovePointer(int x, int y) const;  // to this point of the window
  // Whether the X server shows a pointer with any visible pixel (SDL hides it by a blank one).
  bool SystemPointerShown() const;
  // The width and height of the window's own icon (_NET_WM_ICON) as the window manager reads it;
  // 0 x 0 for none, or before the window shows.
  std::pair<int, int> IconSize() const;

  std::optional<int> WaitForExit(Milliseconds timeout);
  std::string Output() const;  // what the program printed on standard output
  pid_t Pid() const { return pid_; }

 private:
  void Tool(const std::string& command) const;
  std::string Id() const { return std::to_string(window_); }  // the window as xdotool and xwd name it

  const XDisplay& display_;
  std::filesystem::path output_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;  // the X window, 0 until WaitForWindow found it
  int windowX_ = 0, windowY_ = 0;
};

// Waits until the whole main menu shows: its title and, drawn last, its banner.
bool WaitForMainMenu(WindowedGame& game, Milliseconds timeout);

// From the main menu: S, one player of this name (typed as text) at this speed, up to the level's start
// box. Empty when it shows; otherwise what was missing.
std::string StartGameInWindow(WindowedGame& game, const std::string& name, int speed);

}  // namespace zz::test

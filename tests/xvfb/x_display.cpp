/*
 * Starts an X server on a display of its own, runs the game there and judges it by pictures of its
 * window. XDisplay forks Xvfb and holds the test's own connection; WindowedGame forks the program
 * on that display, and WaitForWindow has to find the window before input or pictures can reach it.
 * Input goes through xdotool in a shell, while the request to close goes over the connection. A
 * picture travels from xwd's bytes through ParseXwd into a Screenshot, which PictureReader
 * compares with the VGA glyphs cell by cell. The Wait functions poll until a deadline.
 */
#include "xvfb/x_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <thread>

#include "hosts/display/glyphs.h"
#include "platform/cp437.h"
#include "pty/game_play.h"
#include "pty/screen_texts.h"

namespace zz::test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long Xvfb may take to start: generous, for a loaded machine.
constexpr auto StartBound = 30s;

// Waits for the shell command to end and returns its standard output. The exit status is dropped,
// so callers see a failure only as missing text: no window id, or a picture without a size.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The caller makes sure that four bytes follow `at`. The cast to uint8_t matters where char is
// signed: a byte 0xFF would otherwise widen to 0xFFFFFFFF and overwrite the bytes already
// gathered.
uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// How far the lowest set bit of a colour mask stands from bit 0: 0xFF00 gives 8. A mask of 0 gives
// 0 instead of looping for ever.
int Shift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// An xwd file: a header of big-endian words, the colour map, then the pixels (32 bits each here).
Screenshot ParseXwd(const std::string& bytes) {
  Screenshot shot;
  // The fixed part of the header is 25 words, 100 bytes. The empty output of an xwd that failed
  // ends here too, as a shot of size 0 x 0, which WaitUntilShown takes as no picture yet.
  if (bytes.size() < 100) return shot;
  uint32_t headerSize = BigEndian(bytes, 0);
  uint32_t format = BigEndian(bytes, 8);
  uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
  uint32_t byteOrder = BigEndian(bytes, 28);
  uint32_t bitsPerPixel = BigEndian(bytes, 44), bytesPerLine = BigEndian(bytes, 48);
  uint32_t red = BigEndian(bytes, 56), green = BigEndian(bytes, 60), blue = BigEndian(bytes, 64);
  uint32_t colours = BigEndian(bytes, 76);
  // The header size counts the window's name behind the fixed words, and each colour map entry
  // takes 12 bytes: a header of 107 bytes and 256 colours put the first pixel at 107 + 3072 =
  // 3179.
  size_t data = headerSize + colours * 12;
  // Format 2 is ZPixmap, whole pixels one after the other. The size is set only after this check,
  // so a shot cut short keeps 0 x 0 rather than a size without pixels.
  if (format != 2 || bitsPerPixel != 32 || bytes.size() < data + size_t{bytesPerLine} * height) return shot;
  shot.Width = static_cast<int>(width);
  shot.Height = static_cast<int>(height);
  shot.Pixels.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      size_t at = data + size_t{y} * bytesPerLine + size_t{x} * 4;
      uint32_t value = 0;
      for (size_t i = 0; i < 4; ++i) {
        // Byte order 0 means the lowest byte comes first, so the four are taken from the last to
        // the first: 33 22 11 00 becomes 0x00112233.
        uint32_t byte = static_cast<uint8_t>(bytes[at + (byteOrder == 0 ? 3 - i : i)]);
        value = value << 8 | byte;
      }
      // The masks say where each colour sits in the pixel: with red at 0xFF0000, 0x00112233 gives
      // 0x11. Put together again as 0xRRGGBB, the colours no longer depend on the server's layout.
      uint32_t r = (value & red) >> Shift(red), g = (value & green) >> Shift(green), b = (value & blue) >> Shift(blue);
      shot.Pixels[size_t{y} * width + x] = r << 16 | g << 8 | b;
    }
  return shot;
}

// Reads the NAME=number lines that xdotool prints with --shell. Lines without an equals sign are
// passed over, and a value that is no number counts as 0.
std::map<std::string, int> ShellValues(const std::string& text) {
  std::map<std::string, int> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (size_t equals = line.find('='); equals != std::string::npos)
      values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  return values;
}

// Whether `fd` has something to read before `end`.
bool ReadableBefore(int fd, Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  pollfd wait{fd, POLLIN, 0};
  // A negative timeout would make poll wait without end, hence the check of `left` first. A closed
  // pipe counts as readable too; the read that follows then returns 0 and ends the caller's loop.
  return left > 0 && poll(&wait, 1, static_cast<int>(left)) > 0;
}

}  // namespace

// On any failure the constructor just returns with connection_ still null, which Ready() reports.
// A failed fork takes the same way: with no writer left, the pipe ends at once and the number
// stays empty.
XDisplay::XDisplay(int width, int height, const std::string& without) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<const char*> arguments = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                          "-nolisten", "tcp", "-noreset"};
    // The extension has to go in before the closing null pointer, where execvp stops reading.
    if (!without.empty()) arguments.insert(arguments.end(), {"-extension", without.c_str()});
    arguments.push_back(nullptr);
    execvp("Xvfb", const_cast<char* const*>(arguments.data()));
    // Reached only if Xvfb could not be started. _exit skips the exit handlers and stream buffers
    // copied from the test process, and ends the child, which closes its end of the pipe.
    _exit(127);
  }
  // While the parent held this end open, an Xvfb that died would never show as the end of the
  // pipe, and the loop below would run to the full StartBound.
  close(fds[1]);
  // Xvfb writes the number of the display it took, and a newline, once it listens; an Xvfb that ends
  // first closes the pipe.
  std::string number;
  const auto end = Clock::now() + StartBound;
  char c = 0;
  while (ReadableBefore(fds[0], end) && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Without the newline the number may be cut short by the deadline or by Xvfb's end, so it is not
  // used. "99" and a newline give the name ":99".
  if (c != '\n' || number.empty()) return;
  name_ = ":" + number;
  connection_ = XOpenDisplay(name_.c_str());
}

// The connection closes while its server still runs. The check of pid_ guards the kill: with -1 it
// would signal every process the user may signal.
XDisplay::~XDisplay() {
  if (connection_) XCloseDisplay(connection_);
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

// Needs an open connection. ASCII characters are passed over, as are bytes that do not decode; the
// loop has no step of its own and relies on DecodeUtf8 to move `at` on. For example "é" (U+00E9)
// looks for keysym 0xE9, and "€" (U+20AC) for 0x10020AC.
void XDisplay::KeepKeysFor(std::string_view utf8) const {
  int first = 0, last = 0, perKey = 0;
  XDisplayKeycodes(connection_, &first, &last);
  for (size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> character = DecodeUtf8(utf8, at);
    if (!character || *character < 0x80) continue;
    // Latin-1 characters are their own keysyms; every other one is its code point plus 0x1000000.
    const KeySym wanted = *character < 0x100 ? KeySym{*character} : KeySym{*character | 0x1000000u};
    // The mapping as the server has it now: this connection reads no MappingNotify to keep its own.
    KeySym* map = XGetKeyboardMapping(connection_, static_cast<KeyCode>(first), last - first + 1, &perKey);
    if (!map) return;
    // The map holds perKey keysyms for each keycode in a row: with first = 8 and perKey = 7, key
    // 10 begins at entry 14. The span points into the map, so it must not be used after XFree.
    const auto symbolsOf = [&](int key) { return std::span(map + (key - first) * perKey, static_cast<size_t>(perKey)); };
    std::optional<int> spare;
    bool bound = false;
    for (int key = first; key <= last && !bound; ++key) {
      const auto symbols = symbolsOf(key);
      bound = std::ranges::find(symbols, wanted) != symbols.end();
      if (!spare && std::ranges::all_of(symbols, [](KeySym symbol) { return symbol == NoSymbol; })) spare = key;
    }
    XFree(map);
    // Either a key already has the character, so a second call adds nothing, or no key is free and
    // the keyboard stays as it is.
    if (bound || !spare) continue;
    KeySym symbol = wanted;
    XChangeKeyboardMapping(connection_, *spare, 1, &symbol, 1);
    // Returns once the server has handled the change, so that an xdotool started next, on a
    // connection of its own, finds the key bound.
    XSync(connection_, False);
  }
}

// Finds the largest whole factor at which 720 x 540 fits, and centres the picture: a shot of 1280
// x 1024 gives factor 1, left 280 and top 242; one of 1440 x 1080 gives factor 2 and no border.
// The shot is held by reference and must outlive the reader.
PictureReader::PictureReader(const Screenshot& shot) : shot_(shot) {
  int factor = std::max(1, std::min(shot.Width / 720, shot.Height / 540));
  width_ = 720 * factor;
  height_ = 540 * factor;
  left_ = (shot.Width - width_) / 2;
  top_ = (shot.Height - height_) / 2;
  across_ = factor;
}

std::optional<uint32_t> PictureReader::Pixel(int x, int y) const {
  // Scaled by area, a shown line is picture line y's alone where it lies within y's part of the
  // picture's height: from y * height / 400 to (y + 1) * height / 400.
  for (int shown = y * height_ / 400; shown < height_ && shown * 400 < (y + 1) * height_; ++shown) {
    if (shown * 400 >= y * height_ && (shown + 1) * 400 <= (y + 1) * height_)
      return shot_.At(left_ + x * across_ + across_ / 2, top_ + shown);
  }
  return std::nullopt;
}

// Sorts the cell's 9 x 16 pixels by whether the glyph sets them, takes the commonest colour of
// each group as foreground and background, then demands that every readable pixel has its group's
// colour. Columns and rows count from 1; blurred lines are left out.
CellSeen PictureReader::Cell(int column, int row, uint8_t code) const {
  const Glyph& glyph = VgaGlyphs[code];
  std::map<uint32_t, int> on, off;
  std::vector<std::pair<bool, uint32_t>> samples;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x) {
      auto colour = Pixel((column - 1) * 9 + x, (row - 1) * 16 + y);
      if (!colour) continue;
      // Glyphs are 8 pixels wide in cells of 9. For codes 0xC0 to 0xDF the ninth column repeats
      // the eighth, as VGA does to join line drawings; for the others it is background.
      int bit = x < 8 ? x : (code >= 0xC0 && code <= 0xDF ? 7 : -1);
      bool set = bit >= 0 && (glyph[static_cast<size_t>(y)] & (0x80 >> bit));
      ++(set ? on : off)[*colour];
      samples.emplace_back(set, *colour);
    }
  auto most = [](const std::map<uint32_t, int>& counts) {
    std::pair<uint32_t, int> best{0, -1};
    for (const auto& entry : counts)
      if (entry.second > best.second) best = entry;
    return best.first;
  };
  CellSeen seen;
  seen.Foreground = on.empty() ? 0 : most(on);
  seen.Background = off.empty() ? seen.Foreground : most(off);
  if (on.empty()) seen.Foreground = seen.Background;
  // A cell of one colour would otherwise match any glyph, so the two colours must differ unless
  // the glyph sets no pixel, as a space: that one asks for a cell of a single colour.
  seen.Shows = on.empty() || seen.Foreground != seen.Background;
  for (const auto& [set, colour] : samples) seen.Shows = seen.Shows && colour == (set ? seen.Foreground : seen.Background);
  return seen;
}

// Converted first, because one CP437 byte is one cell: "ü" takes two bytes in UTF-8 but a single
// column here. An empty text counts as shown.
bool PictureReader::ShowsText(int column, int row, std::string_view utf8) const {
  std::string cp437 = Cp437FromUtf8(utf8);
  for (size_t i = 0; i < cp437.size(); ++i)
    if (!Cell(column + static_cast<int>(i), row, static_cast<uint8_t>(cp437[i])).Shows) return false;
  return true;
}

// The child changes its own environment and directory only, not the test's. Its statuses 126 (no
// such directory) and 127 (program not started) reach WaitForExit like the program's own.
WindowedGame::WindowedGame(const XDisplay& display, const std::filesystem::path& directory,
                           const std::vector<std::string>& arguments, const std::string& binary)
    : display_(display), output_(directory / ".standard-output") {
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("DISPLAY", display.Name().c_str(), 1);
    // A sanitizer build would count what libdbus keeps until the exit (see the file).
    std::string leaks = "suppressions=" ZZ_LEAK_SUPPRESSIONS;
    // Options already set are kept in front; a colon separates them from the suppressions.
    if (const char* options = getenv("LSAN_OPTIONS")) leaks = std::string(options) + ":" + leaks;
    setenv("LSAN_OPTIONS", leaks.c_str(), 1);
    int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    std::vector<char*> argv;
    std::string program = binary;
    argv.push_back(program.data());
    // execv wants writable strings, so the arguments are copied. The loop goes by reference
    // because argv keeps pointers into these copies, which must stay unchanged until execv.
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
}

// After WaitForExit has collected the program, pid_ is -1 and nothing is signalled. Otherwise the
// waitpid keeps the killed child from staying behind as a zombie.
WindowedGame::~WindowedGame() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void WindowedGame::Tool(const std::string& command) const { Run("DISPLAY=" + display_.Name() + " " + command); }

// Polls xdotool until a visible window of this very process turns up, then keeps its id and
// position for the other methods. ClickCell and MovePointer count from that position.
bool WindowedGame::WaitForWindow(Milliseconds timeout) {
  auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    std::string found = Run("DISPLAY=" + display_.Name() + " xdotool search --onlyvisible --pid " +
                            std::to_string(pid_) + " --name ZickZack 2>/dev/null");
    window_ = std::strtoul(found.c_str(), nullptr, 10);  // the first line's id; 0 for none
    if (window_) {
      auto geometry = ShellValues(Run("DISPLAY=" + display_.Name() + " xdotool getwindowgeometry --shell " + Id()));
      windowX_ = geometry["X"];
      windowY_ = geometry["Y"];
      // Key and Type name no window, so their keys go to the one with the focus; --sync waits
      // until this window has it.
      Tool("xdotool windowfocus --sync " + Id());
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

Screenshot WindowedGame::Shot() const {
  if (!window_) return {};
  return ParseXwd(Run("DISPLAY=" + display_.Name() + " xwd -silent -id " + Id() + " 2>/dev/null"));
}

bool WindowedGame::WaitForText(int column, int row, std::string_view utf8, Milliseconds timeout) {
  return WaitUntilShown([&](const PictureReader& picture) { return picture.ShowsText(column, row, utf8); }, timeout);
}

// Looks at least once, even with a timeout of 0. Each round takes a new picture, so `check` sees
// one whole shot and never parts of two.
bool WindowedGame::WaitUntilShown(const std::function<bool(const PictureReader&)>& check, Milliseconds timeout) {
  auto end = Clock::now() + timeout;
  do {
    Screenshot shot = Shot();
    if (shot.Width > 0 && check(PictureReader(shot))) return true;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < end);
  return false;
}

// Several names separated by spaces are pressed in turn: "1 Return" is two keys.
void WindowedGame::Key(const std::string& keys) const { Tool("xdotool key --delay 40 " + keys); }

// The keys are bound before xdotool starts, so that it finds them there. The text stands in single
// quotes for the shell and so must not contain one.
void WindowedGame::Type(const std::string& text) const {
  display_.KeepKeysFor(text);
  Tool("xdotool type --delay 40 '" + text + "'");
}

void WindowedGame::ClickCell(int column, int row, int button) const {
  // The middle of the cell, at whole factor 1: 9 pixels a column, 21.6 lines a row.
  int x = windowX_ + (column - 1) * 9 + 4;
  // The middle of the row in the 400-line picture, stretched to 540: row 1 gives 8 * 540 / 400 =
  // 10, row 2 gives 24 * 540 / 400 = 32.
  int y = windowY_ + static_cast<int>(((row - 1) * 16 + 8) * 540 / 400);
  Tool("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}

void WindowedGame::CloseWindow() const {
  // What a window manager's close button does: the window is asked to delete itself.
  if (!window_) return;
  Display* x = display_.Connection();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server hands the event to the client that created the window,
  // whatever events that client selected.
  XSendEvent(x, window_, False, NoEventMask, &event);
  // Xlib only queues the event; this sends it out and waits until the server has taken it.
  XSync(x, False);
}

void WindowedGame::MovePointer(int x, int y) const {
  Tool("xdotool mousemove --sync " + std::to_string(windowX_ + x) + " " + std::to_string(windowY_ + y));
}

bool WindowedGame::SystemPointerShown() const {
  Display* x = display_.Connection();
  bool shown = false;
  if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
    // The top 8 bits of a cursor pixel's 32 are its opacity, so a single pixel that is not fully
    // transparent counts as a pointer shown.
    for (int i = 0; i < image->width * image->height; ++i) shown = shown || (image->pixels[i] >> 24) != 0;
    XFree(image);
  }
  return shown;
}

std::pair<int, int> WindowedGame::IconSize() const {
  if (!window_) return {0, 0};
  Display* x = display_.Connection();
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::pair<int, int> size{0, 0};
  // The property begins with width and height, then the pixels, so two items from offset 0 are
  // enough. A window without an icon still gives Success, but with format 0 and no items, and the
  // size stays 0 x 0.
  if (XGetWindowProperty(x, window_, XInternAtom(x, "_NET_WM_ICON", False), 0, 2,
                         False, AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
      data && format == 32 && items == 2) {
    const long* values = reinterpret_cast<const long*>(data);  // format 32 comes as longs
    size = {static_cast<int>(values[0]), static_cast<int>(values[1])};
  }
  if (data) XFree(data);
  return size;
}

void WindowedGame::ResizeWindow(int width, int height) const {
  Tool("xdotool windowsize --sync " + Id() + " " + std::to_string(width) + " " + std::to_string(height));
}

// Returns the exit status, or 128 plus the signal's number as shells do: a program ended by
// SIGKILL (9) gives 137. nullopt means that it still runs.
std::optional<int> WindowedGame::WaitForExit(Milliseconds timeout) {
  auto end = Clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process id may be given to another process once the child is collected, so the
      // destructor must not signal it any more.
      pid_ = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < end);
  return std::nullopt;
}

// Complete only after the program has ended: before that, it may still hold text in its own
// buffer.
std::string WindowedGame::Output() const {
  std::ifstream in(output_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both texts must stand in the same shot, so a menu still being drawn fails the check and the next
// shot is tried.
bool WaitForMainMenu(WindowedGame& game, Milliseconds timeout) {
  return game.WaitUntilShown([](const PictureReader& picture) {
    return picture.ShowsText(16, 3, Welcome) && picture.ShowsText(14, 12, BannerLastRow);
  }, timeout);
}

// Waits for each prompt before it answers, since a key sent too early could reach the screen
// before. The timeout holds for each of the seven waits, so a slow start may take about 35 seconds
// in all.
std::string StartGameInWindow(WindowedGame& game, const std::string& name, int speed) {
  constexpr Milliseconds timeout{5000};
  game.Key("s");
  if (!game.WaitForText(31, 4, SettingsTitle, timeout)) return "no settings screen";
  if (!game.WaitForText(22, 8, "SPIELERZAHL (1-2) : ", timeout)) return "no prompt for the players";
  game.Key("1 Return");
  if (!game.WaitForText(22, 10, "NAME [15 Zeichen] : ", timeout)) return "no prompt for the name";
  game.Type(name);
  // The prompt begins at column 22 and is 20 characters long, so the name stands from column 42.
  // Return follows only once the whole name is shown.
  if (!game.WaitForText(42, 10, name, timeout)) return "no " + name + " in its field";
  game.Key("Return");
  if (!game.WaitForText(22, 14, "GESCHWINDIGKEIT   : ", timeout)) return "no prompt for the speed";
  game.Type(std::to_string(speed));
  game.Key("Return");
  if (!game.WaitForText(20, 21, StartPrompt, timeout)) return "no start prompt";
  game.Key("Return");
  if (!game.WaitForText(MessageColumn(LevelStartMessage(1)), 13, LevelStartMessage(1), timeout))
    return "no start box of the level";
  return {};
}

}  // namespace zz::test

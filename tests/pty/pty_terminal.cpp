/*
 * Runs a program on a pseudo-terminal and feeds what it prints to libvterm, whose screen the
 * queries then read. Output moves only in ReadSome, which the waiting functions call in a loop, so
 * the screen stands still while nobody waits. Keys and mouse reports go the other way through the
 * pty master, as do libvterm's answers unless they are held. The constructor forks the program and
 * the destructor ends it if need be; the exit status is stored when the process is reaped, as that
 * can happen only once.
 */
#include "pty/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"

namespace zz::test {

namespace fs = std::filesystem;

namespace {

// libvterm calls this while it reads output; `user` is the modes_ registered with the callbacks.
// Cursor visibility falls to the default case, because ReadSome takes it from the bytes instead.
int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* modes = static_cast<PtyTerminal::Modes*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN: modes->AltScreen = value->boolean; break;
    case VTERM_PROP_MOUSE: modes->Mouse = value->number; break;
    case VTERM_PROP_TITLE: modes->Title = value->string ? value->string : ""; break;
    default: break;
  }
  return 1;
}

// libvterm keeps a pointer to this table, so it must outlive every terminal.
const VTermScreenCallbacks Callbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = SetTermProp;
  return callbacks;
}();

// Replies the terminal owes the program (cursor reports and the like) go back through the pty.
void WriteReply(const char* bytes, size_t length, void* user) {
  int master = *static_cast<int*>(user);
  // One write may take only part of the bytes, so the rest is offered again; an error ends the
  // sending without a report.
  while (length > 0) {
    ssize_t written = write(master, bytes, length);
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

// libvterm saves the cursor's visibility with the cursor (DECSC) and brings it back with it, also on
// leaving the alternate screen; xterm, like the DEC terminals, keeps it apart. As in xterm, only the
// visibility sequences themselves count. The last of them in `bytes`: true shown, false hidden.
std::optional<bool> LastCursorVisibility(std::string_view bytes) {
  constexpr std::string_view prefix = "\x1b[?25";
  // Searches backwards, as the last sequence wins. A prefix without its final byte, or one that
  // runs on into a longer number such as ?2500h, is passed over for an earlier one.
  size_t at = bytes.rfind(prefix);
  while (at != std::string_view::npos) {
    size_t final = at + prefix.size();
    if (final < bytes.size() && (bytes[final] == 'h' || bytes[final] == 'l')) return bytes[final] == 'h';
    // At 0, at - 1 would wrap round to npos and the search would start again from the end, without
    // ever stopping.
    if (at == 0) break;
    at = bytes.rfind(prefix, at - 1);
  }
  return std::nullopt;
}

int ColourNumber(const VTermColor& colour, bool foreground) {
  // The default is asked about first, because a default colour also carries an indexed or RGB
  // value.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  // Bit 24 keeps direct colours apart from palette numbers: pure red becomes 0x1FF0000, and black
  // does not turn into palette entry 0.
  return 0x1000000 | colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

// A program that exits with 3 gives 3; one ended by SIGKILL gives 128 + 9 = 137.
int StatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

PlayDirectory::PlayDirectory(int missingLevel) {
  std::string pattern = (fs::temp_directory_path() / "zickzack-e2e-XXXXXX").string();
  // mkdtemp writes the name it made over the X's, so `pattern` is the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  for (int level = 1; level <= 17; ++level) {
    // Levels count from 1, so the default of 0 matches none and all 17 files are copied.
    if (level == missingLevel) continue;
    char name[16];
    std::snprintf(name, sizeof name, "Level.%03d", level);
    fs::copy_file(fs::path(ZZ_LEVEL_DIR) / name, path_ / name);
  }
}

PlayDirectory::~PlayDirectory() {
  std::error_code ignored;
  // The overload with an error code does not throw for a failed removal, which a destructor must
  // not let out.
  fs::remove_all(path_, ignored);
}

PtyTerminal::PtyTerminal(const std::string& binary, const fs::path& directory, const Launch& launch,
                         int columns, int rows)
    : columns_(columns), rows_(rows), repeats_(launch.RepeatsAre), holdReplies_(launch.RepliesAre == Replies::Held) {
  // The pointers lead into `binary` and `launch`, which outlive the execv below; the list must end
  // in a null pointer.
  std::vector<const char*> argv = {binary.c_str()};
  for (const std::string& argument : launch.Arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the address of modes_, and below that of this object, so the object must not
  // move.
  vterm_screen_set_callbacks(screen_, &Callbacks, &modes_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, FromTerminal, this);

  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The size goes in with the fork, so the program finds it right at its first question.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // The child leaves only through execv or _exit; a normal exit would run the parent's exit
    // handlers and flush its copied buffers a second time.
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", launch.Term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    // LC_ALL would override LANG, and COLUMNS and LINES can override the size of the pty. The
    // launch's own variables are set last, so they win over these.
    unsetenv("LC_ALL");
    unsetenv("COLUMNS");
    unsetenv("LINES");
    for (const auto& [name, value] : launch.Environment) setenv(name.c_str(), value.c_str(), 1);
    execv(binary.c_str(), const_cast<char* const*>(argv.data()));
    _exit(127);
  }
}

PtyTerminal::~PtyTerminal() {
  // A stored status means the process has been reaped and its number may belong to another by now,
  // so it must not be signalled.
  if (!exitStatus_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void PtyTerminal::FromTerminal(const char* bytes, size_t length, void* user) {
  auto* terminal = static_cast<PtyTerminal*>(user);
  // Only what libvterm sends while it reads output is an answer; keys from PressKey come through
  // here too and go out even while answers are held.
  if (terminal->readingOutput_ && terminal->holdReplies_) terminal->heldReplies_.append(bytes, length);
  else WriteReply(bytes, length, &terminal->master_);
}

void PtyTerminal::Send(std::string_view bytes) { WriteReply(bytes.data(), bytes.size(), &master_); }

void PtyTerminal::ReleaseReplies(std::string_view typedFirst) {
  holdReplies_ = false;
  Send(std::string(typedFirst) + heldReplies_);
  heldReplies_.clear();
}

void PtyTerminal::PressKey(VTermKey key) { vterm_keyboard_key(vt_, key, VTERM_MOD_NONE); }

void PtyTerminal::SendMouse(int button, int column, int row, bool press) {
  // A left click at column 16, row 3 sends ESC[<0;16;3M for the press and the same with a small m
  // for the release.
  Send("\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) +
       (press ? "M" : "m"));
}

void PtyTerminal::Click(int column, int row, int button) {
  SendMouse(button, column, row, true);
  Pump(Milliseconds(80));
  SendMouse(button, column, row, false);
}

void PtyTerminal::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  // The emulator changes size before the program is told, so the redrawn picture lands on a screen
  // that fits it.
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program with SIGWINCH
}

void PtyTerminal::CloseTerminal() {
  close(master_);
  // With -1, ReadSome reports the end and the destructor does not close the descriptor again.
  master_ = -1;
}

bool PtyTerminal::ReadSome(Milliseconds timeout) {
  if (master_ < 0) return false;
  pollfd fd{master_, POLLIN, 0};
  int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  // A timeout or an interrupted poll is still true: nothing came, but more may.
  if (ready <= 0) return ready == 0 || errno == EINTR;
  char bytes[4096];
  ssize_t count = read(master_, bytes, sizeof bytes);
  // On Linux, reading the master fails with EIO once the program's side is closed, so an error
  // means the end just as 0 does.
  if (count <= 0) return false;
  // A sequence may be split between two reads.
  size_t from = output_.size() > 8 ? output_.size() - 8 : 0;
  output_.append(bytes, static_cast<size_t>(count));
  // The sequence is 6 bytes long, so the 8 carried over are enough to complete one that was split.
  // An old one found in them again only sets the same value.
  if (auto visible = LastCursorVisibility(std::string_view(output_).substr(from))) modes_.CursorVisible = *visible;
  std::string shown = repeats_.Pass({bytes, static_cast<size_t>(count)});
  readingOutput_ = true;
  vterm_input_write(vt_, shown.data(), shown.size());
  readingOutput_ = false;
  return true;
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& done, Milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    auto left = std::chrono::duration_cast<Milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Slices of at most 50 ms let `done` be tested again even when no output comes; once the
    // output has ended, it gets one last test.
    if (!ReadSome(std::min(left, Milliseconds(50)))) return done();
  }
  // A picture larger than one read comes in pieces: the rest of the one that made `done` hold is
  // already there, and is read too, so that the screen checked next is that picture whole.
  for (int piece = 0; piece < 64 && master_ >= 0; ++piece) {
    pollfd fd{master_, POLLIN, 0};
    // ReadSome is also true when nothing came, so poll decides whether a piece is waiting. The
    // limit of 64 pieces keeps a program that prints without pause from holding the loop.
    if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0 || !ReadSome(Milliseconds(0))) break;
  }
  return true;
}

bool PtyTerminal::WaitForText(int column, int row, std::string_view utf8, Milliseconds timeout) {
  int length = 0;
  // TextAt counts cells, so the length is taken in characters, each assumed to be one cell wide.
  for (unsigned char c : utf8) length += (c & 0xC0) != 0x80;
  return WaitUntil([&] { return TextAt(column, row, length) == utf8; }, timeout);
}

void PtyTerminal::Pump(Milliseconds duration) {
  auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    auto left = std::chrono::duration_cast<Milliseconds>(end - std::chrono::steady_clock::now());
    // `left` rounds down to 0 in the last millisecond, and poll would then spin. Once the output
    // has ended, sleeping keeps the full duration.
    if (!ReadSome(std::max(left, Milliseconds(1)))) std::this_thread::sleep_for(left);
  }
}

Cell PtyTerminal::CellAt(int column, int row) const {
  VTermScreenCell cell{};
  // libvterm counts from 0 and names the row first: column 1, row 1 is {0, 0}.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  Cell out;
  // A cell can hold a base character with combining marks; a 0 ends the list.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(out.Text, cell.chars[i]);
  if (out.Text.empty()) out.Text = " ";
  out.Foreground = ColourNumber(cell.fg, true);
  out.Background = ColourNumber(cell.bg, false);
  out.Bold = cell.attrs.bold;
  out.Reverse = cell.attrs.reverse;
  return out;
}

std::string PtyTerminal::TextAt(int column, int row, int length) const {
  std::string text;
  // Stops at the right margin, so the result may be shorter than asked for.
  for (int c = column; c < column + length && c <= columns_; ++c) text += CellAt(c, row).Text;
  return text;
}

bool PtyTerminal::Contains(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row)
    if (TextAt(1, row, columns_).find(utf8) != std::string::npos) return true;
  return false;
}

std::pair<int, int> PtyTerminal::CursorPosition() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return {position.col + 1, position.row + 1};
}

Cell PtyTerminal::Pen() const {
  VTermState* state = vterm_obtain_state(vt_);
  VTermValue foreground{}, background{}, bold{}, reverse{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &reverse);
  return {"", ColourNumber(foreground.color, true), ColourNumber(background.color, false), bold.boolean != 0,
          reverse.boolean != 0};
}

std::string PtyTerminal::Dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) out += TextAt(1, row, columns_) + "\n";
  return out;
}

bool PtyTerminal::CookedInput() const {
  termios modes{};
  if (tcgetattr(master_, &modes) != 0) return false;
  tcflag_t wanted = ICANON | ECHO | ISIG;
  // All three flags must be set; RawInput in turn wants none of them, so a half-restored terminal
  // satisfies neither.
  return (modes.c_lflag & wanted) == wanted;
}

bool PtyTerminal::RawInput() const {
  termios modes{};
  if (tcgetattr(master_, &modes) != 0) return false;
  // With ICRNL set, Enter's 13 would reach the program as 10.
  return (modes.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (modes.c_iflag & ICRNL) == 0;
}

bool PtyTerminal::Running() {
  if (exitStatus_) return false;
  int status = 0;
  // WNOHANG makes waitpid return 0 at once while the program runs.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exitStatus_ = StatusOf(status);
  return false;
}

std::optional<int> PtyTerminal::WaitForExit(Milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    // Output is read while waiting, because a program that fills the pty's buffer would block in
    // its write and never end.
    if (!ReadSome(Milliseconds(10))) std::this_thread::sleep_for(Milliseconds(5));
  }
  // What the program printed just before its end is still in the pty and is read here, so the
  // screen and Output() include it.
  while (ReadSome(Milliseconds(0))) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) break;
  }
  return exitStatus_;
}

}  // namespace zz::test

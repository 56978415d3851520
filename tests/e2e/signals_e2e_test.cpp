// Signals that come at awkward moments: at each moment of a session a signal and then a second one,
// during the final save, and in quick succession while a replay runs on its temporary directory.
// The program still ends with the first signal's status, the terminal given back, its files whole
// and nothing left behind.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/e2e.h"
#include "support/named_case.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits until a file whose name starts with `prefix` is made in `directory`.
class CreationWatch {
 public:
  CreationWatch(const fs::path& directory, std::string prefix) : prefix_(std::move(prefix)) {
    fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(fd_, directory.c_str(), IN_CREATE);
  }
  ~CreationWatch() { close(fd_); }
  CreationWatch(const CreationWatch&) = delete;
  CreationWatch& operator=(const CreationWatch&) = delete;

  bool Wait(Milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      pollfd watched{fd_, POLLIN, 0};
      poll(&watched, 1, 10);
      alignas(inotify_event) char events[4096];
      for (ssize_t got = read(fd_, events, sizeof events); got > 0; got = 0) {
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && std::string(event->name).rfind(prefix_, 0) == 0) return true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
    return false;
  }

 private:
  int fd_ = -1;
  std::string prefix_;
};

// The terminal as the program found it: the main screen, the cursor shown, cooked input, no mouse
// reports, and no colour or attribute left set: the last SGR sequence written is sgr0's.
void ExpectGivenBack(const PtyTerminal& terminal) {
  EXPECT_FALSE(terminal.CurrentModes().AltScreen);
  EXPECT_TRUE(terminal.CurrentModes().CursorVisible);
  EXPECT_EQ(terminal.CurrentModes().Mouse, VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(terminal.CookedInput());
  const std::string& out = terminal.Output();
  for (const char* mode : {"1000", "1002", "1003", "1006"}) {
    const size_t on = out.rfind(std::string("\x1b[?") + mode + "h");
    if (on != std::string::npos) {
      EXPECT_GT(out.rfind(std::string("\x1b[?") + mode + "l"), on) << mode << " is left on";
    }
  }
  std::string_view lastSgr;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    const size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && out[end] == 'm') lastSgr = std::string_view(out).substr(at, end + 1 - at);
  }
  EXPECT_TRUE(lastSgr == "\x1b[m" || lastSgr == "\x1b[0m") << "the last SGR sequence is " << lastSgr.substr(1);
}

const std::vector<std::string> DataFiles = {"records.dat", "records2.dat", "user0.dat", "user1.dat", "user2.dat", "data.ini"};

// Each data file whole: the size its format has, its content old or new.
void ExpectDataFilesWhole(const fs::path& play) {
  EXPECT_EQ(fs::file_size(play / "records.dat"), 560u);
  EXPECT_EQ(fs::file_size(play / "records2.dat"), 1100u);
  for (const char* profile : {"user0.dat", "user1.dat", "user2.dat"}) EXPECT_EQ(fs::file_size(play / profile), 6u);
  EXPECT_EQ(fs::file_size(play / "data.ini"), 1u);
}

// Nothing beside the data files and the level files: no temporary file of a save.
void ExpectNoTemporaryFiles(const fs::path& play) {
  for (const auto& entry : fs::directory_iterator(play))
    EXPECT_EQ(entry.path().filename().string().find(".new~"), std::string::npos) << entry.path();
}

// A player table whose first place holds a name with points, scrambled as a program that left
// leaves it: the start makes it readable and V scrambles it again, so that the final save writes
// the table (one it would leave as it is, it leaves unwritten).
void WriteNamedTable(const fs::path& play) {
  std::string table;
  for (int place = 1; place <= 10; ++place) {
    std::string record(56, '\0');  // length, 15 characters, 15 codes, their count, points, level, speed
    if (place == 1) {
      const std::string name = "Erna";
      record[0] = static_cast<char>(name.size());
      for (size_t i = 0; i < name.size(); ++i) {
        record[1 + i] = ' ';
        const int code = static_cast<unsigned char>(name[i]) * 97;
        record[16 + 2 * i] = static_cast<char>(code & 0xFF);
        record[17 + 2 * i] = static_cast<char>(code >> 8);
      }
      record[46] = static_cast<char>(name.size());
      record[48] = 100;
    } else {
      record[0] = 14;
      std::fill_n(&record[1], 14, '-');
    }
    table += record;
  }
  std::ofstream(play / "records.dat", std::ios::binary) << table;
}

// Holds a table as another copy that saves it would, while it lives.
class HeldTable {
 public:
  explicit HeldTable(const fs::path& table) : fd_(open(table.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(flock(fd_, LOCK_EX), 0) << table;
  }
  ~HeldTable() { close(fd_); }
  HeldTable(const HeldTable&) = delete;
  HeldTable& operator=(const HeldTable&) = delete;

 private:
  int fd_;
};

// From the main menu, V and the final save under way: records.dat (given a name to scramble) saved,
// records2.dat waited for, as another copy holds it. Signals sent then come during the final save,
// however slow the test or quick the save.
void ReachTheFinalSave(PtyTerminal& terminal, const fs::path& play, std::optional<HeldTable>& teams) {
  teams.emplace(play / "records2.dat");
  CreationWatch save(play, "records.dat.new~");
  terminal.Send("v");
  EXPECT_TRUE(save.Wait(5s)) << "no final save was seen";
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("Ein anderes ZickZack speichert gerade"); }, 5s))
      << terminal.Dump();
}

// Whether the first name of records.dat is scrambled: spaces, and beside them the codes times 97.
bool FirstNameScrambled(const fs::path& play) {
  std::ifstream in(play / "records.dat", std::ios::binary);
  std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (table.size() < 56) return false;
  const auto code = [&](int at) { return static_cast<unsigned char>(table[at]) | static_cast<unsigned char>(table[at + 1]) << 8; };
  return table.compare(1, 4, "    ") == 0 && code(16) == 'E' * 97 && code(22) == 'a' * 97;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool ReplayDirectoryIn(const fs::path& directory) {
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().filename().string().rfind("zickzack-replay-", 0) == 0) return true;
  return false;
}

// Waits until `signal` is no longer pending for process `pid`: its handler has taken it (or the
// process is gone). A signal sent after that comes second; two sent at once would be taken lowest
// number first, whatever their order.
void WaitUntilTaken(pid_t pid, int signal, Milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  const uint64_t bit = uint64_t{1} << (signal - 1);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    uint64_t pending = 0;
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) pending |= std::stoull(line.substr(7), nullptr, 16);
    if (!status.eof() || (pending & bit) == 0) return;
    std::this_thread::sleep_for(1ms);
  }
}

// The moments of a session at which a signal may come.
enum class Moment { Menu, Play, Save, FinalSave, Replay };

struct PolicyCase {
  const char* Name;
  Moment When;
  int First;
  int Second;  // a different one, sent right after the first: it comes while the first is acted on
  int Status;  // the first one's
};
void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.Name; }

const char* MomentName(Moment moment) {
  switch (moment) {
    case Moment::Menu: return "Menu";
    case Moment::Play: return "Play";
    case Moment::Save: return "Save";
    case Moment::FinalSave: return "FinalSave";
    case Moment::Replay: return "Replay";
  }
  return "";
}

struct NamedSignal {
  const char* Name;
  int Number;
  int Status;  // the exit status it ends the program with
};
// The terminal's signals, the common ways to end a program, and one whose default merely ends it.
constexpr NamedSignal PolicySignals[] = {{"Int", SIGINT, 130},   {"Term", SIGTERM, 143}, {"Hup", SIGHUP, 129},
                                         {"Quit", SIGQUIT, 131}, {"Usr1", SIGUSR1, 138}, {"Pipe", SIGPIPE, 129}};

// Every moment with every signal first, the next one of the list second.
std::vector<PolicyCase> PolicyCases() {
  static std::vector<std::string> names;
  std::vector<PolicyCase> cases;
  for (Moment moment : {Moment::Menu, Moment::Play, Moment::Save, Moment::FinalSave, Moment::Replay}) {
    for (size_t i = 0; i < std::size(PolicySignals); ++i) {
      const NamedSignal& first = PolicySignals[i];
      const NamedSignal& second = PolicySignals[(i + 1) % std::size(PolicySignals)];
      names.push_back(std::string(MomentName(moment)) + "_" + first.Name + "Then" + second.Name);
      cases.push_back({nullptr, moment, first.Number, second.Number, first.Status});
    }
  }
  for (size_t i = 0; i < cases.size(); ++i) cases[i].Name = names[i].c_str();
  return cases;
}

// A play directory with a directory for the replay's temporary one.
struct Session {
  PlayDirectory play;
  fs::path temporary = play.Path() / "tmp";
  std::optional<HeldTable> teams;  // held from the final save on
};

// Starts the program and brings it to the moment; the signals are sent from there.
std::unique_ptr<PtyTerminal> ReachMoment(Session& session, Moment moment) {
  fs::create_directory(session.temporary);
  if (moment == Moment::Replay) {
    const std::string recording = std::string(ZZ_GOLDEN_DIR) + "/one_player_two_levels.zzrec";
    auto terminal = std::make_unique<PtyTerminal>(
        ZZ_BINARY, session.play.Path(), Launch{{"--replay", recording}, {{"TMPDIR", session.temporary.string()}}});
    // The recorded start's timing calibration stands on the screen for some 14 s of the replay.
    EXPECT_TRUE(terminal->WaitUntil(
        [&] { return ReplayDirectoryIn(session.temporary) && terminal->Contains(CalibrationText); },
        CalibrationTimeout))
        << terminal->Dump();
    return terminal;
  }
  if (moment == Moment::FinalSave) WriteNamedTable(session.play.Path());
  auto terminal = std::make_unique<PtyTerminal>(ZZ_BINARY, session.play.Path(), Launch{{"--quick"}, {}});
  ReachMainMenu(*terminal);
  switch (moment) {
    case Moment::Menu:
    case Moment::Replay: break;
    case Moment::Play: {
      EXPECT_EQ(StartGame(*terminal, {{"Erna"}, 20}), "") << terminal->Dump();
      terminal->Send(" ");
      EXPECT_TRUE(terminal->WaitUntil([&] { return !terminal->Contains("LEERTASTE"); }, 3s)) << terminal->Dump();
      break;
    }
    case Moment::Save: {
      // The options menu saves the profile chosen: PROFIL 1, then A.
      terminal->Send("O");
      EXPECT_TRUE(terminal->WaitForText(6, 8, "   STANDARD    ", 3s)) << terminal->Dump();
      terminal->PressKey(VTERM_KEY_DOWN);
      EXPECT_TRUE(terminal->WaitForText(6, 9, "   PROFIL 1    ", 3s)) << terminal->Dump();
      CreationWatch save(session.play.Path(), "data.ini.new~");
      terminal->Send("a");
      EXPECT_TRUE(save.Wait(5s)) << "no save was seen";
      break;
    }
    case Moment::FinalSave: ReachTheFinalSave(*terminal, session.play.Path(), session.teams); break;
  }
  return terminal;
}

class SignalPolicy : public ::testing::TestWithParam<PolicyCase> {};

// Whichever signal comes at whichever moment, and a second one once the program has taken the
// first: the program ends with the first one's status, gives the terminal back and leaves its files
// whole; the replay's temporary directory goes with it.
TEST_P(SignalPolicy, TheFirstSignalsStatusTheTerminalGivenBackTheFilesWhole) {
  const PolicyCase& c = GetParam();
  Session session;
  std::unique_ptr<PtyTerminal> terminal = ReachMoment(session, c.When);
  ASSERT_FALSE(HasFailure());
  kill(terminal->Pid(), c.First);
  WaitUntilTaken(terminal->Pid(), c.First, ExitTimeout);
  kill(terminal->Pid(), c.Second);
  EXPECT_EQ(terminal->WaitForExit(ExitTimeout), c.Status) << terminal->Dump();
  ExpectGivenBack(*terminal);
  EXPECT_FALSE(ReplayDirectoryIn(session.temporary)) << "the replay's directory is left behind";
  const fs::path& play = session.play.Path();
  if (c.When != Moment::Replay) ExpectDataFilesWhole(play);
  if (c.When == Moment::FinalSave) {
    EXPECT_TRUE(FirstNameScrambled(play)) << "the table saved first is not as saved";
  }
  // A save that a second signal ends at once removes its temporary file, unless the signal comes in
  // the instant between its making and its noting; the next save of that file removes such a file
  // once it is a minute old.
  if (c.When == Moment::Menu || c.When == Moment::Play) ExpectNoTemporaryFiles(play);
  if (c.When == Moment::Save) {
    std::ifstream activeProfile(play / "data.ini", std::ios::binary);
    EXPECT_LE(activeProfile.get(), 1) << "data.ini names neither the old profile nor the new one";
  }
}

INSTANTIATE_TEST_SUITE_P(MomentsAndSignals, SignalPolicy, ::testing::ValuesIn(PolicyCases()), CaseName<PolicyCase>);

struct SaveSignal {
  const char* Name;
  int Signal;
  int ExitStatus;
};
void PrintTo(const SaveSignal& c, std::ostream* out) { *out << c.Name; }
std::string NameOf(const ::testing::TestParamInfo<SaveSignal>& param) { return param.param.Name; }

class SignalDuringTheFinalSave : public ::testing::TestWithParam<SaveSignal> {};

// V scrambles the names and saves both tables; the signal comes once the first save has begun,
// after the program's last look at its input.
// V scrambles the names and saves both tables; the signal comes once the first is saved, while the
// second waits for another copy: the first table stays saved, the second as it was.
TEST_P(SignalDuringTheFinalSave, TheSaveIsFinishedAndTheProgramEndsWithTheSignalsStatus) {
  PlayDirectory play;
  WriteNamedTable(play.Path());
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}});
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
  std::optional<HeldTable> teams;
  ASSERT_NO_FATAL_FAILURE(ReachTheFinalSave(terminal, play.Path(), teams));
  const std::string teamsBefore = ReadText((play.Path() / "records2.dat").string());
  kill(terminal.Pid(), GetParam().Signal);
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), GetParam().ExitStatus) << terminal.Dump();
  ExpectRestored(terminal);
  EXPECT_EQ(fs::file_size(play.Path() / "records.dat"), 560u);
  EXPECT_TRUE(FirstNameScrambled(play.Path())) << "the save was not finished";
  EXPECT_EQ(ReadText((play.Path() / "records2.dat").string()), teamsBefore);
  for (const auto& entry : fs::directory_iterator(play.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".new~"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringTheFinalSave,
                         ::testing::Values(SaveSignal{"Sigterm", SIGTERM, 143}, SaveSignal{"Sigint", SIGINT, 130},
                                           SaveSignal{"Sighup", SIGHUP, 129}, SaveSignal{"Sigquit", SIGQUIT, 131}),
                         NameOf);

// Another copy holds records.dat (here: this test) while V's final save waits for it. The waiting
// copy says so on the screen; the first signal ends it with its own status, whichever come after it,
// the tables untouched and the terminal given back. Before, every signal waited until the save was
// over, and the lowest pending one gave the status.
TEST(SignalWhileTheFinalSaveWaits, TheFirstSignalEndsItWithItsStatus) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}});
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
  const std::string table = (play.Path() / "records.dat").string();
  const int held = open(table.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const std::string before = ReadText(table);
  terminal.Send("v");
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("Ein anderes ZickZack speichert gerade"); }, 5s))
      << terminal.Dump();
  EXPECT_TRUE(terminal.Contains("ESC: nicht länger warten"))
      << terminal.Dump();
  kill(terminal.Pid(), SIGTERM);
  WaitUntilTaken(terminal.Pid(), SIGTERM, ExitTimeout);
  kill(terminal.Pid(), SIGINT);
  kill(terminal.Pid(), SIGHUP);
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 143) << terminal.Dump();
  ExpectGivenBack(terminal);
  EXPECT_EQ(ReadText(table), before);
  ExpectNoTemporaryFiles(play.Path());
  close(held);
}

// 200 SIGTERMs half a millisecond apart, starting at a different moment of each run: before the
// replay's directory is made, while it is filled, while the replay plays. However many come, the
// program ends with 143 and its directory goes.
TEST(SignalsInQuickSuccession, NeverLeaveTheReplaysTemporaryDirectoryBehind) {
  PlayDirectory play;
  const fs::path temporary = play.Path() / "tmp";
  fs::create_directory(temporary);
  const std::string recording = std::string(ZZ_GOLDEN_DIR) + "/one_player_two_levels.zzrec";
  for (int run = 0; run < 20; ++run) {
    PtyTerminal terminal(ZZ_BINARY, play.Path(),
                         Launch{{"--replay", recording, "--speed", "4"}, {{"TMPDIR", temporary.string()}}});
    std::this_thread::sleep_for(std::chrono::microseconds(run * 2500));
    for (int signal = 0; signal < 200 && terminal.Running(); ++signal) {
      kill(terminal.Pid(), SIGTERM);
      std::this_thread::sleep_for(500us);
    }
    EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 143) << "run " << run << "\n" << terminal.Dump();
    EXPECT_FALSE(ReplayDirectoryIn(temporary)) << "run " << run << " left its directory behind";
    fs::remove_all(temporary);
    fs::create_directory(temporary);
  }
}

}  // namespace
}  // namespace zz::test

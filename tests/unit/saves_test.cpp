// Saving a data file where the directory, the file or its name is not what a plain save expects:
// links, directories the player may not write, stale temporary files, files that are no files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/record_file.h"
#include "storage/file_places.h"
#include "support/exit_of.h"
#include "support/named_case.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The segment a runtime error names for each file these tests save.
uint16_t SegmentOf(const std::string& name) {
  for (const DataFile& file : {HighScoreFile, TeamScoreFile, SettingsFile})
    if (name == file.Name) return file.Segment;
  return ProfileFileSegment(name[4] - '0');  // usern.dat
}

// One save of `content` as a single record, the way every data file is saved.
void Save(const std::string& name, const Bytes& content) {
  RecordFile file(name, content.size(), SegmentOf(name));
  file.Create();
  file.Write(content);
  file.Close();
}

std::string SaveError(const std::string& name, const Bytes& content) {
  auto exit = ExitOf([&] { Save(name, content); });
  return exit ? exit->Message : "";
}

struct stat Status(const char* name) {
  struct stat info {};
  EXPECT_EQ(::lstat(name, &info), 0) << name;
  return info;
}

size_t EntriesIn(const fs::path& directory) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

class SaveTest : public ::testing::Test {
 protected:
  ScopedTempDir dir;
};

TEST_F(SaveTest, ASaveByRenameKeepsTheModeTheOwnerAndTheGroupOfTheFile) {
  WriteBytes("user1.dat", {1, 2, 3, 4, 5, 6});
  ::chmod("user1.dat", 0666);  // wider than the umask lets a new file be
  gid_t otherGroup = ::getegid() + 4321;
  bool groupChanged = ::chown("user1.dat", static_cast<uid_t>(-1), otherGroup) == 0;
  uid_t otherOwner = ::geteuid() + 4321;
  bool ownerChanged = ::geteuid() == 0 && ::chown("user1.dat", otherOwner, static_cast<gid_t>(-1)) == 0;
  ino_t before = Status("user1.dat").st_ino;
  Save("user1.dat", {6, 5, 4, 3, 2, 1});
  struct stat after = Status("user1.dat");
  EXPECT_NE(after.st_ino, before);  // replaced in one rename, not rewritten
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  if (groupChanged) {
    EXPECT_EQ(after.st_gid, otherGroup);
  }
  if (ownerChanged) {
    EXPECT_EQ(after.st_uid, otherOwner);
  }
  EXPECT_EQ(ReadBytes("user1.dat"), (Bytes{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(EntriesIn("."), 1u);
}

TEST_F(SaveTest, ANewFileGetsThePlainCreatedMode) {
  mode_t mask = ::umask(027);
  Save("data.ini", {1});
  ::umask(mask);
  EXPECT_EQ(Status("data.ini").st_mode & 07777, 0640u);
}

TEST_F(SaveTest, AStaleTemporaryNameIsNeitherFollowedNorABlock) {
  WriteBytes("victim", {7, 7});
  struct Case {
    const char* What;
    std::function<void()> Plant;
  };
  const Case cases[] = {
      {"a link to another file", [] { fs::create_symlink("victim", "records.dat.new~"); }},
      {"a directory", [] { fs::create_directory("records.dat.new~"); }},
      {"a link to a directory", [] { fs::create_directory_symlink(".", "records.dat.new~"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all("records.dat.new~");
    WriteBytes("records.dat", {1});
    c.Plant();
    EXPECT_EQ(SaveError("records.dat", {2}), "");
    EXPECT_EQ(ReadBytes("records.dat"), Bytes{2});
    EXPECT_EQ(ReadBytes("victim"), (Bytes{7, 7}));
    EXPECT_FALSE(fs::is_symlink("records.dat"));
  }
}

TEST_F(SaveTest, StaleTemporaryFilesOfTheProgramsOwnPatternAreRemoved) {
  struct Case {
    const char* Name;
    int AgeSeconds;
    bool Removed;
  };
  const Case cases[] = {
      {"records.dat.new~", 0, true},          // the fixed name of earlier versions
      {"records.dat.new~Ab12Cd", 120, true},  // left by a save that died
      {"records.dat.new~Ef34Gh", 0, false},   // another copy of the program may be saving now
      {"records.dat.new~Ij56Kl", 61, true},   // just over the minute
      {"records.dat.new~Mn78Op", 58, false},  // just under it
      {"records.dat.new~Qr90St", 60, true},   // a minute to the second
      {"records.dat.new~Uv12Wx", 59, false},  // a second short of it
      {"records.dat.new~Ab12C", 120, false},  // not a name the program makes
      {"records.dat.new~Ab12Cd~", 120, false},
      {"records2.dat.new~Ab12Cd", 120, false},  // another file's
  };
  // The ages are whole seconds of the system clock, as the save reckons them: begun just after a
  // second has begun, the save reads the second the files were dated from.
  for (timespec now{}; ::clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_nsec > 100'000'000;) {
  }
  for (const Case& c : cases) {
    WriteBytes(c.Name, {9});
    timespec times[2] = {{::time(nullptr) - c.AgeSeconds, 0}, {::time(nullptr) - c.AgeSeconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, c.Name, times, 0), 0);
  }
  Save("records.dat", {1});
  for (const Case& c : cases) EXPECT_EQ(!fs::exists(c.Name), c.Removed) << c.Name;
}

TEST_F(SaveTest, ASymlinkedDataFileStaysALinkAndItsTargetIsReplaced) {
  fs::create_directory("shared");
  WriteBytes("shared/table.dat", {1, 1});
  struct Case {
    const char* What;
    std::string Link;
  };
  const Case cases[] = {
      {"relative", "shared/table.dat"},
      {"absolute", (fs::current_path() / "shared/table.dat").string()},
      {"through a second link", "second.dat"},
  };
  fs::create_symlink("shared/table.dat", "second.dat");
  uint8_t value = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove("records.dat");
    fs::create_symlink(c.Link, "records.dat");
    Save("records.dat", {value, value});
    EXPECT_TRUE(fs::is_symlink("records.dat"));
    EXPECT_EQ(fs::read_symlink("records.dat"), c.Link);
    EXPECT_TRUE(fs::is_symlink("second.dat"));
    EXPECT_EQ(ReadBytes("shared/table.dat"), (Bytes{value, value}));
    EXPECT_EQ(EntriesIn("shared"), 1u);
    ++value;
  }
}

TEST_F(SaveTest, ALinkToNowhereCreatesItsTarget) {
  fs::create_directory("shared");
  fs::create_symlink("shared/new.dat", "data.ini");
  Save("data.ini", {1});
  EXPECT_TRUE(fs::is_symlink("data.ini"));
  EXPECT_EQ(ReadBytes("shared/new.dat"), Bytes{1});
}

// A child process, so that a wait becomes a failure instead of a test that never ends.
std::string InChildWithin(int seconds, const std::function<std::string()>& action) {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::alarm(static_cast<unsigned>(seconds));
    std::string result = action();
    (void)!::write(pipeEnds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return result;
}

TEST_F(SaveTest, AFileThatIsNoRegularFileIsARuntimeErrorAtOnce) {
  CopyLevelFiles();
  struct Case {
    const char* What;
    std::function<void()> Make;
  };
  const Case cases[] = {
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("records.dat", 0666), 0); }},
      {"a device", [] { fs::create_symlink("/dev/null", "records.dat"); }},
      {"a socket",
       [] {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::string path = (fs::current_path() / "records.dat").string();
         ASSERT_LT(path.size(), sizeof address.sun_path);
         path.copy(address.sun_path, path.size());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove("records.dat");
    c.Make();
    EXPECT_EQ(InChildWithin(5, StartAndLeave), "Runtime error 005 at 0200:0002.\n");
    EXPECT_EQ(InChildWithin(5,
                            [] {
                              auto exit = ExitOf([] { RecordFile("records.dat", 56, HighScoreFile.Segment).OpenForReading(); });
                              return exit ? exit->Message : "";
                            }),
              "Runtime error 005 at 0200:0001.\n");
  }
}

// The steps every save goes through, as the crash test sees them.
std::vector<SaveStep> StepsSeen;
void RecordStep(SaveStep step, const std::string&) { StepsSeen.push_back(step); }

class SaveStepsTest : public SaveTest {
 protected:
  SaveStepsTest() { BeforeSaveStep = RecordStep; }
  ~SaveStepsTest() override {
    BeforeSaveStep = nullptr;
    StepsSeen.clear();
  }
};

TEST_F(SaveStepsTest, TheDirectoryIsFlushedAfterTheRename) {
  RecordFile file("records.dat", 1, HighScoreFile.Segment);
  file.Create();
  for (uint8_t record : {uint8_t{1}, uint8_t{2}}) file.Write(std::span<const uint8_t>(&record, 1));
  file.Close();
  using enum SaveStep;
  EXPECT_EQ(StepsSeen, (std::vector<SaveStep>{Open, Write, Write, Flush, Close, Rename, FlushDirectory}));
}

// The system calls of a save as they happen, with the names the test sees: what a flush reaches (a
// file and its size then, or a directory) and what is renamed over what.
std::vector<std::string> CallsSeen;
std::vector<std::string> SuffixesToCome;
int FailRenameWith = 0;
int FailFsyncWith = 0;

std::string Shown(const fs::path& path) { return fs::relative(fs::absolute(path)).string(); }

int RecordFsync(int fd) {
  struct stat info {};
  ::fstat(fd, &info);
  fs::path what = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
  CallsSeen.push_back(S_ISDIR(info.st_mode) ? "fsync " + Shown(what) + "/"
                                             : "fsync " + Shown(what) + " " + std::to_string(info.st_size) + " bytes");
  if (FailFsyncWith) {
    errno = FailFsyncWith;
    return -1;
  }
  return ::fsync(fd);
}

int RecordRename(const char* from, const char* to) {
  CallsSeen.push_back("rename " + Shown(from) + " " + Shown(to));
  if (FailRenameWith) {
    errno = FailRenameWith;
    return -1;
  }
  return ::rename(from, to);
}

std::string NextSuffix() {
  std::string suffix = SuffixesToCome.front();
  SuffixesToCome.erase(SuffixesToCome.begin());
  return suffix;
}

class SaveCallsTest : public SaveTest {
 protected:
  SaveCallsTest() : real_(SaveSystemCalls) {
    SaveSystemCalls = {RecordFsync, RecordRename, NextSuffix, real_.MakeTemp};
    SuffixesToCome = {"Ab12Cd", "Ef34Gh", "Ij56Kl"};
  }
  ~SaveCallsTest() override {
    SaveSystemCalls = real_;
    CallsSeen.clear();
    FailRenameWith = 0;
    FailFsyncWith = 0;
  }
  SaveCalls real_;
};

TEST_F(SaveCallsTest, TheContentIsFlushedThenRenamedThenTheDirectoryIsFlushed) {
  WriteBytes("records.dat", {1});
  Save("records.dat", {2, 2});
  EXPECT_EQ(CallsSeen, (std::vector<std::string>{"fsync records.dat.new~Ab12Cd 2 bytes",
                                                 "rename records.dat.new~Ab12Cd records.dat", "fsync ./"}));
  fs::create_directory("shared");
  fs::create_symlink("shared/table.dat", "data.ini");
  CallsSeen.clear();
  Save("data.ini", {3});
  EXPECT_EQ(CallsSeen, (std::vector<std::string>{"fsync shared/table.dat.new~Ef34Gh 1 bytes",
                                                 "rename shared/table.dat.new~Ef34Gh shared/table.dat", "fsync shared/"}));
}

// What another copy of the program, or someone else, has put at the very name the save draws next is
// never written, followed or removed: the save draws another name.
TEST_F(SaveCallsTest, WhatStandsAtTheNextTemporaryNameIsLeftAloneAndAnotherNameIsDrawn) {
  struct Case {
    const char* What;
    std::function<void()> Plant;
    std::function<void()> Check;
  };
  const char* planted = "records.dat.new~Ab12Cd";
  const Case cases[] = {
      {"another copy's save under way", [=] { WriteBytes(planted, {7, 7}); },
       [=] { EXPECT_EQ(ReadBytes(planted), (Bytes{7, 7})); }},
      {"a link to another file", [=] { fs::create_symlink("victim", planted); },
       [=] { EXPECT_EQ(fs::read_symlink(planted), "victim"); }},
      {"a link to nowhere", [=] { fs::create_symlink("nowhere", planted); },
       [] { EXPECT_FALSE(fs::exists("nowhere")); }},
      {"a directory", [=] { fs::create_directory(planted); }, [=] { EXPECT_TRUE(fs::is_directory(planted)); }},
      {"a link to a directory", [=] { fs::create_directory_symlink("shared", planted); },
       [] { EXPECT_EQ(EntriesIn("shared"), 0u); }},
  };
  fs::create_directory("shared");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteBytes("victim", {8, 8});
    WriteBytes("records.dat", {1});
    fs::remove_all(planted);
    c.Plant();
    SuffixesToCome = {"Ab12Cd", "Ef34Gh"};
    CallsSeen.clear();
    EXPECT_EQ(SaveError("records.dat", {2}), "");
    EXPECT_EQ(ReadBytes("records.dat"), Bytes{2});
    EXPECT_FALSE(fs::is_symlink("records.dat"));
    EXPECT_EQ(ReadBytes("victim"), (Bytes{8, 8}));
    EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
    EXPECT_EQ(CallsSeen.at(1), "rename records.dat.new~Ef34Gh records.dat");
    c.Check();
  }
}

TEST_F(SaveCallsTest, TheRandomPartIsSixLettersOrDigitsNoOneCanForesee) {
  std::string first = real_.TempSuffix();
  std::string second = real_.TempSuffix();
  for (const std::string& suffix : {first, second}) {
    EXPECT_EQ(suffix.size(), 6u) << suffix;
    EXPECT_EQ(suffix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos)
        << suffix;
  }
  EXPECT_NE(first, second);
}

int NoNewFileHere(const char*) {
  errno = EACCES;
  return -1;
}

// A start rewrites a table only where rebuilding its names changes a byte; leaving likewise. On a full
// disk (every flush fails) a start and an exit over tables whose names need no pass then work, and
// one whose names must be rebuilt still tries and reports the failure.
TEST_F(SaveCallsTest, AStartOrAnExitThatChangesNoByteOfATableWritesNothing) {
  SaveSystemCalls.TempSuffix = real_.TempSuffix;
  CopyLevelFiles();
  ASSERT_EQ(StartAndLeave(), "");  // makes the data files: placeholders, which stay plain
  const Bytes table = ReadBytes("records.dat");
  const ino_t before = Status("records.dat").st_ino;
  CallsSeen.clear();
  FailFsyncWith = ENOSPC;
  EXPECT_EQ(StartAndLeave(), "");
  EXPECT_EQ(CallsSeen, std::vector<std::string>{});
  EXPECT_EQ(Status("records.dat").st_ino, before);
  EXPECT_EQ(ReadBytes("records.dat"), table);
  Bytes named = table;
  named[0] = 4;  // "Otto", scrambled: four spaces beside the codes of its letters, with points
  for (size_t i = 1; i <= 4; ++i) named[i] = ' ';
  const int codes[] = {'O', 't', 't', 'o'};
  for (size_t j = 1; j <= 4; ++j) {
    named[14 + 2 * j] = static_cast<unsigned char>((codes[j - 1] * 97) & 0xFF);
    named[15 + 2 * j] = static_cast<unsigned char>((codes[j - 1] * 97) >> 8);
  }
  named[46] = 4;
  named[48] = 100;  // the score's low byte
  WriteBytes("records.dat", named);
  EXPECT_EQ(StartAndLeave(), "Runtime error 101 at 0200:0005.\n");
}

// Why no file could be made beside the table, for every save that tried.
int noNewFileError = 0;
int NoNewFileFor(const char*) {
  errno = noNewFileError;
  return -1;
}

// Where no file may be made beside a table (no permission, a read-only file system), the table is
// rewritten in place; where none can be made for another reason (a full disk, too many open files)
// the save fails with that reason's runtime error and the old table stays as it was. A table that is
// not there cannot be rewritten in place either.
TEST_F(SaveCallsTest, OnlyWhereNoNewFileMayBeMadeIsATableRewrittenInPlace) {
  struct Case {
    int Error;
    bool TableThere;
    const char* Message;  // empty: rewritten in place
  };
  const Case cases[] = {
      {EACCES, true, ""},
      {EPERM, true, ""},
      {EROFS, true, ""},
      {ENOSPC, true, "Runtime error 005 at 0200:0002.\n"},
      {EIO, true, "Runtime error 005 at 0200:0002.\n"},
      {EMFILE, true, "Runtime error 004 at 0200:0002.\n"},
      {ENAMETOOLONG, true, "Runtime error 003 at 0200:0002.\n"},
      {EACCES, false, "Runtime error 005 at 0200:0002.\n"},
      {EROFS, false, "Runtime error 150 at 0200:0002.\n"},
  };
  SaveSystemCalls.TempSuffix = real_.TempSuffix;
  SaveSystemCalls.MakeTemp = NoNewFileFor;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.Error) + std::string(c.TableThere ? "" : ", no table"));
    fs::remove("records.dat");
    if (c.TableThere) WriteBytes("records.dat", {1, 1, 1});
    noNewFileError = c.Error;
    EXPECT_EQ(SaveError("records.dat", {2, 2}), c.Message);
    if (!c.TableThere) {
      EXPECT_FALSE(fs::exists("records.dat"));
    } else {
      EXPECT_EQ(ReadBytes("records.dat"), (*c.Message ? Bytes{1, 1, 1} : Bytes{2, 2}));
    }
    EXPECT_EQ(EntriesIn("."), c.TableThere ? 1u : 0u);
  }
}

// In place, the old records are written over and only what is left over of a longer file is cut off,
// after the last record and before the flush: nothing in between leaves the file shorter than both.
TEST_F(SaveCallsTest, ARewriteInPlaceWritesOverTheOldRecordsAndCutsOffOnlyTheRest) {
  SaveSystemCalls.MakeTemp = NoNewFileHere;
  WriteBytes("records.dat", {1, 1, 1});
  ino_t before = Status("records.dat").st_ino;
  BeforeSaveStep = [](SaveStep step, const std::string& name) {
    if (step == SaveStep::Write || step == SaveStep::Truncate || step == SaveStep::Flush)
      CallsSeen.push_back("before a step: " + std::to_string(fs::file_size(name)) + " bytes");
  };
  EXPECT_EQ(SaveError("records.dat", {2, 2}), "");
  BeforeSaveStep = nullptr;
  EXPECT_EQ(ReadBytes("records.dat"), (Bytes{2, 2}));
  EXPECT_EQ(Status("records.dat").st_ino, before);
  EXPECT_EQ(CallsSeen, (std::vector<std::string>{"before a step: 3 bytes", "before a step: 3 bytes",
                                                 "before a step: 2 bytes", "fsync records.dat 2 bytes"}));
}

// A second ending signal ends the program at once, in the middle of a save too: the temporary file
// goes with it, the old file stands, and the status is the first signal's.
TEST_F(SaveTest, ASecondSignalInTheMiddleOfASaveEndsItWithTheFirstsStatusAndRemovesTheTemporaryFile) {
  for (SaveStep step : {SaveStep::Write, SaveStep::Flush, SaveStep::Close, SaveStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteBytes("records.dat", {1});
    static SaveStep signalledAt;
    signalledAt = step;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
      CatchEndingSignals();
      BeforeSaveStep = [](SaveStep now, const std::string&) {
        if (now != signalledAt) return;
        ::raise(SIGTERM);  // noted: the save goes on
        ::raise(SIGINT);   // ends it here
      };
      Save("records.dat", {2});
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status;
    EXPECT_EQ(ReadBytes("records.dat"), Bytes{1});
    EXPECT_EQ(EntriesIn("."), 1u) << "the temporary file is left";
  }
}

struct ErrnoCase {
  const char* Name;
  int Error;
  const char* Message;  // the runtime error of a save whose rename fails so
};
void PrintTo(const ErrnoCase& c, std::ostream* out) { *out << c.Name; }

class SaveErrnoTest : public SaveCallsTest, public ::testing::WithParamInterface<ErrnoCase> {};

// Every row of the table from the system's errors to the runtime's numbers, and a failed save leaves
// the old file whole and no temporary file behind.
TEST_P(SaveErrnoTest, AFailedRenameEndsWithTheRuntimeErrorOfItsCause) {
  WriteBytes("records.dat", {1});
  FailRenameWith = GetParam().Error;
  EXPECT_EQ(SaveError("records.dat", {2}), GetParam().Message);
  EXPECT_EQ(ReadBytes("records.dat"), Bytes{1});
  EXPECT_EQ(EntriesIn("."), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, SaveErrnoTest,
    ::testing::Values(ErrnoCase{"NoSuchFile", ENOENT, "Runtime error 002 at 0200:0005.\n"},
                      ErrnoCase{"NoDirectory", ENOTDIR, "Runtime error 003 at 0200:0005.\n"},
                      ErrnoCase{"NameTooLong", ENAMETOOLONG, "Runtime error 003 at 0200:0005.\n"},
                      ErrnoCase{"TooManyOpenHere", EMFILE, "Runtime error 004 at 0200:0005.\n"},
                      ErrnoCase{"TooManyOpenInTheSystem", ENFILE, "Runtime error 004 at 0200:0005.\n"},
                      ErrnoCase{"NoAccess", EACCES, "Runtime error 005 at 0200:0005.\n"},
                      ErrnoCase{"NotPermitted", EPERM, "Runtime error 005 at 0200:0005.\n"},
                      ErrnoCase{"ADirectory", EISDIR, "Runtime error 005 at 0200:0005.\n"},
                      ErrnoCase{"NoReader", ENXIO, "Runtime error 005 at 0200:0005.\n"},
                      ErrnoCase{"ReadOnlyFileSystem", EROFS, "Runtime error 150 at 0200:0005.\n"},
                      ErrnoCase{"AnyOther", EIO, "Runtime error 101 at 0200:0005.\n"}),
    CaseName<ErrnoCase>);

TEST_F(SaveCallsTest, AFailedFlushIsAFailedSaveAndNothingIsRenamed) {
  WriteBytes("records.dat", {1});
  FailFsyncWith = ENOSPC;
  EXPECT_EQ(SaveError("records.dat", {2}), "Runtime error 101 at 0200:0005.\n");
  EXPECT_EQ(CallsSeen, (std::vector<std::string>{"fsync records.dat.new~Ab12Cd 1 bytes"}));
  EXPECT_EQ(ReadBytes("records.dat"), Bytes{1});
  EXPECT_EQ(EntriesIn("."), 1u);
}

// Without root the directory's permissions hold, so these cases need an unprivileged user; CI runs
// the tests as one.
class SavePermissionTest : public SaveTest {
 protected:
  void SetUp() override {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  }
};

class SaveInPlaceCallsTest : public SaveCallsTest {
 protected:
  void SetUp() override {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  }
};

TEST_F(SaveInPlaceCallsTest, ARewriteInPlaceIsFlushedAndNothingIsRenamed) {
  WriteBytes("records.dat", {1, 1, 1});
  ::chmod(".", 0555);
  EXPECT_EQ(SaveError("records.dat", {2, 2}), "");
  ::chmod(".", 0755);
  EXPECT_EQ(CallsSeen, (std::vector<std::string>{"fsync records.dat 2 bytes"}));
}

TEST_F(SavePermissionTest, WhereNoFileCanBeMadeAWritableFileIsRewrittenInPlace) {
  WriteBytes("records.dat", {1, 1, 1});
  ino_t before = Status("records.dat").st_ino;
  ::chmod(".", 0555);
  EXPECT_EQ(SaveError("records.dat", {2, 2}), "");
  EXPECT_EQ(ReadBytes("records.dat"), (Bytes{2, 2}));
  EXPECT_EQ(Status("records.dat").st_ino, before);
  // A file that is not there cannot be made there either, and one that may not be written stays.
  EXPECT_EQ(SaveError("data.ini", {0}), "Runtime error 005 at 0400:0002.\n");
  ::chmod(".", 0755);
  WriteBytes("user0.dat", {1, 2, 3, 4, 5, 6});
  ::chmod("user0.dat", 0444);
  ::chmod(".", 0555);
  EXPECT_EQ(SaveError("user0.dat", {6, 5, 4, 3, 2, 1}), "Runtime error 005 at 0300:0002.\n");
  EXPECT_EQ(ReadBytes("user0.dat"), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(SavePermissionTest, AStartInADirectoryOfWritableFilesThatIsItselfReadOnlyWorks) {
  CopyLevelFiles();
  EXPECT_EQ(StartAndLeave(), "");  // makes the data files
  Bytes scores = ReadBytes("records.dat");
  ::chmod(".", 0555);
  EXPECT_EQ(StartAndLeave(), "");
  EXPECT_EQ(ReadBytes("records.dat"), scores);
  EXPECT_EQ(EntriesIn("."), 17u + 6u + 2u);  // the data files and the tables' lock files, nothing left over
  // Lock files cannot be made here: the start goes as a lone copy's did.
  ::chmod(".", 0755);
  fs::remove("records.dat.lock");
  fs::remove("records2.dat.lock");
  ::chmod(".", 0555);
  EXPECT_EQ(StartAndLeave(), "");
  EXPECT_EQ(ReadBytes("records.dat"), scores);
  EXPECT_EQ(EntriesIn("."), 17u + 6u);
}

TEST_F(SavePermissionTest, ALinkIntoASharedDirectoryThePlayerMayNotWriteRewritesTheTableInPlace) {
  fs::create_directory("shared");
  WriteBytes("shared/table.dat", {1});
  ::chmod("shared/table.dat", 0666);
  ::chmod("shared", 0555);
  fs::create_symlink("shared/table.dat", "records.dat");
  EXPECT_EQ(SaveError("records.dat", {2}), "");
  ::chmod("shared", 0755);
  EXPECT_TRUE(fs::is_symlink("records.dat"));
  EXPECT_EQ(ReadBytes("shared/table.dat"), Bytes{2});
}

}  // namespace
}  // namespace zz::test

// Program entry: brings the program up in its fixed order and runs the main menu.
#include <memory>
#include <string>

#include "game/level_set.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "platform/record_file.h"
#include "startup/data_files.h"
#include "startup/main_menu.h"
#include "startup/program.h"
#include "storage/colour_profiles.h"
#include "storage/high_score_files.h"
#include "storage/saving_notice.h"
#include "timing/delay.h"

namespace zz {

namespace {

void SeedRandom(Program& program) {
  TimeOfDay now = program.machine.QueryClock();
  // Hundredths of a second since midnight: 01:02:03.04 gives 3723 seconds and so 372304. The
  // largest value is 8639999.
  program.random.Seed(((now.Hours * 60u + now.Minutes) * 60u + now.Seconds) * 100u + now.Hundredths);
}

}  // namespace

// The order matters. DelayFactor comes before CheckDataFiles, whose message waits by it, and the
// files are loaded only after that check has created the missing ones. A missing level ends with
// 0, just as leaving the menu does.
int RunProgram(Machine& machine, DelaySource delay) {
  auto program = std::make_unique<Program>(machine);
  program->console.SetUp();
  ResetScreen(*program, Colour::Black, Colour::LightGrey);
  DetectVideoSegment(*program);
  if (delay == DelaySource::Calibration) CalibrateDelay(*program, program->DelayFactor);
  else program->DelayFactor = DelayFactorOfClockRate();
  MouseReset(*program);
  if (!CheckDataFiles(*program)) return 0;
  {
    SavingNotice notice(*program, GiveUpWaiting);
    UnscrambleNames(program->scores, program->sessions, notice);
  }
  SeedRandom(*program);
  program->console.NormVideo();
  LoadLevels(program->levels);
  LoadSettings(program->colours);
  // Needs ActiveProfile from LoadSettings just before, and replaces the colours that creating
  // default profiles may have left active.
  LoadProfile(program->colours, program->colours.ActiveProfile);
  MainMenu(*program);
  return 0;
}

}  // namespace zz

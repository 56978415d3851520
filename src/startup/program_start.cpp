// Program entry: brings the program up in its fixed order and runs the main menu.
#include <memory>
#include <string>

#include "game/level_set.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "platform/record_file.h"
#include "startup/data_files.h"
#include "startup/delay.h"
#include "startup/main_menu.h"
#include "startup/program.h"

namespace zz {

namespace {

void SeedRandom(Program& program) {
  TimeOfDay now = program.machine.QueryClock();
  program.random.Seed(((now.Hours * 60u + now.Minutes) * 60u + now.Seconds) * 100u + now.Hundredths);
}

}  // namespace

int RunProgram(Machine& machine, DelaySource delay) {
  auto program = std::make_unique<Program>(machine);
  program->console.SetUp();
  ResetScreen(*program, 0, 7);
  DetectVideoSegment(*program);
  if (delay == DelaySource::Calibration) CalibrateDelay(*program);
  else TakeDelayFromClockRate(*program);
  MouseReset(*program);
  if (!CheckDataFiles(*program)) return 0;
  UnscrambleNames(*program);
  SeedRandom(*program);
  program->console.NormVideo();
  LoadLevels(*program);
  LoadSettings(*program);
  LoadProfile(*program, program->colours.ActiveProfile);
  MainMenu(*program);
  return 0;
}

}  // namespace zz

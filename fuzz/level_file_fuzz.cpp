// A damaged level file: all levels loaded, and the damaged one's field drawn with its obstacles.
#include "fuzz_run.h"
#include "game/game_session.h"
#include "game/level_set.h"
#include "game/level_entry.h"

using namespace zz;

// Input: which level (its byte mod 17), then that level's file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader input({data, size});
  const int level = input.Byte() % LevelCount + 1;
  fuzz::WriteFile(LevelFileName(level), input.Rest());
  fuzz::Run run;
  fuzz::Survive([&] {
    LoadLevels(run.program.levels);
    GameSession session;
    session.PlayerCount = 1;
    session.Level = static_cast<int16_t>(level);
    DrawLevelField(run.program, session);
  });
  return 0;
}

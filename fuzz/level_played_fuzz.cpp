// A damaged level file played: one player steered by the input's keys through the damaged level
// until the keys run out, with everything a game does on the way (crashes, lives, digits, ranking).
#include <filesystem>

#include "fuzz_run.h"
#include "game/game_session.h"
#include "game/level_set.h"
#include "game/one_player_game.h"
#include "storage/colour_profiles.h"

using namespace zz;

// Input: which level (its byte mod 17), how many key bytes follow, the keys, then that level's file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!std::filesystem::exists("records.dat")) fuzz::WriteDefaultDataFiles();  // the game ends in a ranking
  fuzz::Reader input({data, size});
  const int level = input.Byte() % LevelCount + 1;
  fuzz::Input keys = input.Take(input.Byte());
  fuzz::WriteFile(LevelFileName(level), input.Rest());
  fuzz::Run run;
  Program& program = run.program;
  fuzz::TypeKeys(run.host, keys);
  fuzz::Survive([&] {
    LoadLevels(program.levels);
    LoadProfile(program.colours, 0);
    program.Speed = 1;
    GameSession session;
    session.PlayerCount = 1;
    session.Level = static_cast<int16_t>(level - 1);
    session.Worms[1].Lives = StartLives;
    session.LastKey = 13;
    HighScoreEntry& player = program.scores.Player1Entry;
    player.Name.Assign("Fuzz");
    player.Speed = program.Speed;
    OnePlayerLevelLoop(program, session);
  });
  return 0;
}

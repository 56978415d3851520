// A damaged high-score file (ZZ_FUZZED_FILE: records.dat or records2.dat) through every use: both
// pages shown, names rebuilt, results of a two-player game entered, names scrambled and rebuilt again.
#include "fuzz_run.h"
#include "platform/file_locks.h"
#include "platform/keys.h"
#include "storage/high_score_files.h"
#include "storage/high_score_screens.h"
#include "storage/ranking.h"

using namespace zz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteDefaultDataFiles();
  fuzz::WriteFile(ZZ_FUZZED_FILE, {data, size});
  fuzz::Run run;
  Program& program = run.program;
  run.host.Key('m', 50).Key(0, Scan::Left).Key(13, Scan::Enter);
  fuzz::Survive([&] {
    ScoreTables& scores = program.scores;
    BoundedWait lone;  // the only copy: no other holds a table's lock
    ShowHighScores(program, scores);
    UnscrambleNames(scores, program.sessions, lone);
    scores.Player1Entry = scores.HighScores[1];
    scores.Player2Entry = scores.HighScores[10];
    for (HighScoreEntry* entry : {&scores.Player1Entry, &scores.Player2Entry}) {
      entry->Score = 1 + (entry->Score & 0xFFFF);
      entry->Speed = static_cast<int16_t>(1 + (entry->Speed & 0x3F));
    }
    RecordTwoPlayerResults(scores, lone);
    ScrambleNames(scores, program.sessions, lone);
    UnscrambleNames(scores, program.sessions, lone);
  });
  return 0;
}

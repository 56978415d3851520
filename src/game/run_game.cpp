#include "game/run_game.h"

#include <cmath>
#include <string>

#include "game/dialogs.h"
#include "game/digits.h"
#include "game/level_set.h"
#include "game/settings_screen.h"
#include "game/two_player_game.h"
#include "game/worm.h"
#include "startup/program.h"

namespace zz {

namespace {

constexpr int OnlyWorm = 1;

void DrawStatusLine(Program& program, const GameSession& session) {
  Console& console = program.console;
  const HighScoreEntry& player = program.scores.Player1Entry;
  const std::string name = player.Name.Text();
  console.TextColor(15);
  console.GotoXY(3, 1);
  console.Write("Level : ");
  console.WriteNumber(session.Level, 3);
  console.GotoXY(CentredColumn(29, name), 1);
  console.Write("Name : ");
  console.Write(name);
  console.GotoXY(69, 1);
  console.Write("Leben : ");
  console.WriteNumber(session.Worms[OnlyWorm].Lives);
  console.GotoXY(49, 1);
  console.Write("Punkte : ");
  console.WriteNumber(player.Score, 5);
}

}  // namespace

void RunGame(Program& program) {
  GameSession session;
  GameSettingsScreen(program, session);
  if (session.PlayerCount == 1)
    OnePlayerLevelLoop(program, session);
  else
    TwoPlayerLevelLoop(program, session);
}

void OnePlayerLevelLoop(Program& program, GameSession& session) {
  const WormState& worm = session.Worms[OnlyWorm];
  while (session.Level < LevelCount && worm.Lives > 0) {
    EnterOnePlayerLevel(program, session);
    do {
      if (OnePlayerTick(program, session) == GameFlow::Abandoned) return;
    } while (!worm.Crashed && !session.LevelDone);
    if (worm.Crashed)
      LoseLife(program, session);
    else
      FinishLevel(program, session);
    if (worm.Lives == 0 || session.Level == LevelCount) FinishGame(program);
  }
}

void BeginLevelEntry(Program& program, GameSession& session) {
  ResetScreen(program, 0, 7);
  ClearWorms(session);
  ++session.Level;
  CheckBonusLife(program, session);
  const auto level = static_cast<uint16_t>(session.Level);
  program.scores.Player1Entry.Level = level;
  if (session.PlayerCount == 2) program.scores.Player2Entry.Level = level;
}

void DrawLevelField(Program& program, GameSession& session) {
  const ColourProfile& colours = program.colours.ActiveColours;
  DrawField(program, colours.Border, colours.Field);
  DrawObstacles(program, session.Level, colours.Blocks);
  PlaceDigits(program, session);
  session.CurrentDigit = 1;
  ShowDigit(program, session);
}

int CentredColumn(int centre, std::string_view text) {
  return centre - static_cast<int>(std::lround(static_cast<double>(text.size()) / 2.0));
}

GameFlow ReadTickKey(Program& program, GameSession& session) {
  // Only a key read in this tick acts: LastKey still holds Esc after a resumed pause.
  if (!ReadGameKey(program, session)) return GameFlow::GoOn;
  if (session.LastKey == KeyCode::Escape) return PauseDialog(program, session);
  SteerWithArrows(session.Worms[1], session.LastKey);
  if (session.PlayerCount == 2) SteerWithLetters(session.Worms[2], session.LastKey);
  return GameFlow::GoOn;
}

void EnterOnePlayerLevel(Program& program, GameSession& session) {
  const uint8_t colour = program.colours.ActiveColours.Worm1;
  WormState& worm = session.Worms[OnlyWorm];
  BeginLevelEntry(program, session);
  DrawStatusLine(program, session);
  DrawLevelField(program, session);
  const LevelStartPoints& start = LevelStart[session.Level];
  PlaceWormAtStart(worm, start.X1, start.Y1, start.Dir1);
  session.LevelDone = false;
  session.LastKey = LevelStartKey;
  DrawStartPoint(program, worm, colour);
  LevelStartMessage(program, session);
  session.LastKey = LevelStartKey;
  program.console.TextColor(colour);
}

GameFlow OnePlayerTick(Program& program, GameSession& session) {
  WormState& worm = session.Worms[OnlyWorm];
  const uint8_t colour = program.colours.ActiveColours.Worm1;
  if (ReadTickKey(program, session) == GameFlow::Abandoned) return GameFlow::Abandoned;
  if (MoveHead(worm)) {
    worm.Crashed = true;
    return GameFlow::GoOn;
  }
  DrawHead(program, session, OnlyWorm, colour);
  program.console.TextBackground(program.CurrentFieldColour);
  // The tail still counts: running onto the point it is about to leave is a crash.
  if (HoldsPoint(worm, worm.HeadX, worm.HeadY, worm.Half) ||
      ObstacleAtPoint(program, session.Level, worm.HeadX, worm.HeadY, worm.Half)) {
    worm.Crashed = true;
    return GameFlow::GoOn;
  }
  TestDigit(program, session, OnlyWorm, colour, program.scores.Player1Entry.Score, ScoreColumn);
  if (session.LevelDone) return GameFlow::GoOn;
  StoreHead(program, session, OnlyWorm, colour);
  TickWait(program, session);
  return GameFlow::GoOn;
}

}  // namespace zz

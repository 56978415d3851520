/*
 * Puts a program and a session straight into a game state, without going through the menus. The
 * constructor parks the obstacles of each level; a test then adds what it needs: a layout, a
 * started game, a drawn level, a placed worm.
 */
#include "support/game_fixture.h"

#include "platform/keys.h"

namespace zz::test {

GameTest::GameTest() {
  program.colours.ActiveColours = TestColours;
  for (int level = 1; level <= LevelCount; ++level) SetObstacles(level, {ParkedObstacle});
}

void GameTest::SetObstacles(int level, std::initializer_list<ObstacleCell> cells) {
  auto& records = program.levels.Obstacles[level];
  int slot = 1;
  for (const ObstacleCell& cell : cells)
    if (slot <= ObstacleCount[level]) records[slot++] = cell;
  // Repeats the last cell given: with 2 cells and 5 slots, slots 3 to 5 copy slot 2. The list
  // needs at least one cell, or slot 1 would copy slot 0.
  for (; slot <= ObstacleCount[level]; ++slot) records[slot] = records[slot - 1];
}

namespace {

void StartPlayer(HighScoreEntry& player, std::string_view name, int levelBefore, int16_t speed) {
  player.Name.Assign(name);
  player.Score = 0;
  player.Level = static_cast<uint16_t>(levelBefore);
  player.Speed = speed;
}

}  // namespace

void GameTest::StartOnePlayerGame(std::string_view name, int levelBefore) {
  session.PlayerCount = 1;
  session.Level = static_cast<int16_t>(levelBefore);
  session.Worms[1].Lives = StartLives;
  session.LastKey = 13;
  StartPlayer(program.scores.Player1Entry, name, levelBefore, program.Speed);
}

void GameTest::StartTwoPlayerGame(std::string_view name1, std::string_view name2, int levelBefore) {
  StartOnePlayerGame(name1, levelBefore);
  // Set after the one-player start, which puts 1 here.
  session.PlayerCount = 2;
  session.Worms[2].Lives = StartLives;
  StartPlayer(program.scores.Player2Entry, name2, levelBefore, program.Speed);
}

void GameTest::DrawLevel(int level) {
  session.Level = static_cast<int16_t>(level);
  ResetScreen(program, 0, 7);
  DrawField(program, TestColours.Border, TestColours.Field);
  DrawObstacles(program, level, TestColours.Blocks);
}

void GameTest::TypeLine(std::string_view utf8) { host.Type(utf8).Key(13, Scan::Enter); }

WormState& GameTest::SetWorm(const std::vector<WormSegment>& points, uint8_t direction, int wormIndex) {
  WormState& worm = session.Worms[wormIndex];
  worm.SegmentCount = 0;
  // Fills from slot 1, so the last point lands in slot SegmentCount and is read back as the head;
  // points must not be empty.
  for (const WormSegment& point : points) worm.Segments[++worm.SegmentCount] = point;
  const WormSegment& head = worm.Segments[worm.SegmentCount];
  worm.HeadX = head.X;
  worm.HeadY = head.Y;
  worm.Half = head.Half;
  worm.Direction = direction;
  worm.TargetLength = static_cast<int16_t>(worm.SegmentCount + 2);
  worm.Crashed = false;
  return worm;
}

}  // namespace zz::test

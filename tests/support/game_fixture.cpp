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
  for (; slot <= ObstacleCount[level]; ++slot) records[slot] = records[slot - 1];
}

void GameTest::StartOnePlayerGame(std::string_view name, int levelBefore) {
  session.PlayerCount = 1;
  session.Level = static_cast<int16_t>(levelBefore);
  session.Worms[1].Lives = StartLives;
  session.LastKey = 13;
  HighScoreEntry& player = program.scores.Player1Entry;
  player.Name.Assign(name);
  player.Score = 0;
  player.Level = static_cast<uint16_t>(levelBefore);
  player.Speed = program.Speed;
}

void GameTest::DrawLevel(int level) {
  session.Level = static_cast<int16_t>(level);
  ResetScreen(program, 0, 7);
  DrawField(program, TestColours.Border, TestColours.Field);
  DrawObstacles(program, level, TestColours.Blocks);
}

void GameTest::TypeLine(std::string_view utf8) { host.Type(utf8).Key(13, Scan::Enter); }

WormState& GameTest::SetWorm(const std::vector<WormSegment>& points, uint8_t direction) {
  WormState& worm = session.Worms[1];
  worm.SegmentCount = 0;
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

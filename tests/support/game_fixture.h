// A program ready for a game: distinct colours, hand-made obstacle layouts, a one-player session.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "game/game_session.h"
#include "game/level_set.h"
#include "support/autopilot.h"
#include "support/program_fixture.h"

namespace zz::test {

// Every colour differs, so that a cell's attribute tells what drew it; all fit a background.
inline constexpr ColourProfile TestColours{10, 13, 14, 6, 7, 1};

inline constexpr uint8_t Attribute(int foreground, int background) {
  return static_cast<uint8_t>(foreground | (background & 7) << 4);
}

class GameTest : public ProgramTestOn<AutopilotHost> {
 protected:
  // A cell out of everybody's way, where every level keeps its records unless a test says otherwise.
  static constexpr ObstacleCell ParkedObstacle{79, 24, WholeCell};

  GameTest();

  // The level's records: these first, the rest of its slots repeating the last of them.
  void SetObstacles(int level, std::initializer_list<ObstacleCell> cells);

  // The session and the player's entry as the settings screen leaves them for one player.
  void StartOnePlayerGame(std::string_view name, int levelBefore);

  // The session and both entries as the settings screen leaves them for two players.
  void StartTwoPlayerGame(std::string_view name1, std::string_view name2, int levelBefore);

  // The field of a level as a level entry draws it, without digits or worms; session.Level := level.
  void DrawLevel(int level);

  // Worm 1 (or 2) made of these points, tail first, head on the last; it may grow by one more point.
  WormState& SetWorm(const std::vector<WormSegment>& points, uint8_t direction, int worm = 1);

  // The text and then Enter, which the script cannot type as a character.
  void TypeLine(std::string_view utf8);

  uint8_t CellAttr(int column, int row) const { return host.AttrAt(column, row); }

  GameSession session;
};

}  // namespace zz::test

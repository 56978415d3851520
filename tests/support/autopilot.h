// A host that plays one-player levels by itself: worm 1 follows a shortest free path to the digit that
// is due, and every message box is closed with the space bar once its text has been noted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "support/test_host.h"

namespace zz {
struct Program;
}

namespace zz::test {

// A field point as the autopilot sees the field: a column and one of 44 half rows, top first.
struct GridPoint {
  int X;
  int HalfRow;
};

// The point one step away in a direction (Right, Left, Up, Down), inside the field or not.
GridPoint Neighbour(GridPoint p, uint8_t direction);

class AutopilotHost : public TestHost {
 public:
  using TestHost::TestHost;

  // A box as it was closed, with the status line beneath it at that moment (both UTF-8).
  struct Message {
    std::string Text;
    std::string StatusLine;
  };

  // Takes over once the script has run out.
  void Engage(const Program& program, const GameSession& session);
  const std::vector<Message>& Messages() const { return messages_; }
  std::vector<std::string> MessageTexts() const;

  void BeforeInput(Machine& machine) override;

 private:
  std::optional<std::string> ShownMessage() const;
  uint8_t PlanDirection();
  std::optional<uint8_t> PlannedStep() const;
  void MapObstacles();
  std::optional<uint8_t> StepTowardsDigit();
  uint8_t RoomiestStep() const;
  std::vector<bool> BodyAndObstacles() const;
  static int FloodCount(std::vector<bool> blocked, GridPoint from);
  int RoomAtEndOfPath() const;
  void RememberPath(GridPoint target, const std::vector<int>& cameFrom, const std::vector<int>& stepTaken);

  const Program* program_ = nullptr;
  const GameSession* session_ = nullptr;
  std::vector<Message> messages_;
  int mappedLevel_ = -1;
  std::vector<bool> obstacleMap_;  // field points of mappedLevel_ that hold an obstacle
  int plannedLevel_ = -1;
  int plannedDigit_ = -1;
  std::vector<GridPoint> path_;       // from the head at planning time to the digit
  std::vector<uint8_t> pathSteps_;    // pathSteps_[i] leads from path_[i] to path_[i + 1]
};

}  // namespace zz::test

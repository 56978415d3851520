// This copy's share of each high-score table while it runs, from UnscrambleNames to ScrambleNames:
// only the first copy that starts rebuilds the names, only the last that leaves scrambles them. The
// program owns it for its whole run; the tables themselves stay plain values.
#pragma once

#include "platform/file_locks.h"
#include "storage/file_places.h"

namespace zz {

struct TableSessions {
  SessionLock HighScores{HighScoreFile.Name};
  SessionLock TeamScores{TeamScoreFile.Name};
};

}  // namespace zz

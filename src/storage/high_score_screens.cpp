#include "storage/high_score_screens.h"

namespace zz {

// Not built yet: returns to the caller at once.
void ShowHighScores(Program& program) { (void)program; }

}  // namespace zz

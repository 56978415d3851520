// Rules of the game that more than one screen states: the game applies them, the instructions
// quote them.
#pragma once

namespace zz {

// A bonus life goes to a game played faster than this speed (smaller numbers are faster)...
inline constexpr int BonusLifeSpeedLimit = 75;
// ...on every level that is a multiple of this.
inline constexpr int BonusLifeLevelStep = 10;
// Share of the score that each lost life costs, in percent.
inline constexpr int LifeLossPercent = 8;

}  // namespace zz

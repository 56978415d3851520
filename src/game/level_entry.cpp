/*
 * Holds the steps that the one-player and two-player loops share. BeginLevelEntry raises
 * session.Level, and DrawLevelField later draws by that number, so the first must run before the
 * second. ReadTickKey serves the ticks and reports only whether play goes on.
 */
#include "game/level_entry.h"

#include <cmath>

#include "game/digits.h"
#include "game/dialogs.h"
#include "game/game_context.h"
#include "game/level_set.h"
#include "game/worm.h"
#include "platform/colours.h"

namespace zz {

void BeginLevelEntry(GameContext& game, GameSession& session) {
  ResetScreen(game, Colour::Black, Colour::LightGrey);
  ClearWorms(session);
  // Raised for a repeated level too, so a lost life must lower it first, as LoseBothLives does.
  ++session.Level;
  CheckBonusLife(game, session);
  const auto level = static_cast<uint16_t>(session.Level);
  game.scores.Player1Entry.Level = level;
  if (session.PlayerCount == 2) game.scores.Player2Entry.Level = level;
}

void DrawLevelField(GameContext& game, GameSession& session) {
  const ColourProfile& colours = game.colours.ActiveColours;
  DrawField(game, colours.Border, colours.Field);
  DrawObstacles(game, session.Level, colours.Blocks);
  PlaceDigits(game, session);
  session.CurrentDigit = 1;
  ShowDigit(game, session);
}

int CentredColumn(int centre, std::string_view text) {
  // lround rounds halves up here: five characters around centre 29 give 29 - 3 = 26.
  return centre - static_cast<int>(std::lround(static_cast<double>(text.size()) / 2.0));
}

GameFlow ReadTickKey(GameContext& game, GameSession& session) {
  // Only a key read in this tick acts: LastKey still holds Esc after a resumed pause.
  if (!ReadGameKey(game, session)) return GameFlow::GoOn;
  if (session.LastKey == KeyCode::Escape) return PauseDialog(game, session);
  SteerWithArrows(session.Worms[1], session.LastKey);
  if (session.PlayerCount == 2) SteerWithLetters(session.Worms[2], session.LastKey);
  return GameFlow::GoOn;
}

}  // namespace zz

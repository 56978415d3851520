// The password that starts a game at level 10 or later.
#pragma once

#include <cstdint>

namespace zz {

struct GameContext;
struct ScreenContext;

// What one visit of the screen has learnt from the entries typed so far.
struct PasswordEntryState {
  bool Matched = false;    // an entry equalled one of the level passwords
  int32_t MatchIndex = 0;  // where the last search stopped: the password's index, 9 when none was
                           // equal, 0 when the entry was not a number
};

enum class PromptLook { Normal, Entry };

// Clicks on EINGEBEN open an entry, a click on HAUPTMENÜ leaves; the password of level 10 starts a
// game there. Without a mouse driver Enter opens an entry and Esc leaves instead.
void PasswordEntryScreen(GameContext& game);

// Draws the prompt and the entry box; the entry look then reads one entry into `state`.
void PasswordPrompt(ScreenContext& screen, PasswordEntryState& state, PromptLook look);

}  // namespace zz

// What a copy shows while it waits for another copy of the program that is saving a table it means to
// change: nothing for the first moment, as a save takes milliseconds; then a box that says so and
// offers Esc to go on without this change. It never gives up by itself: a table changed without the
// lock could be saved over another copy's newer one and lose its entry.
#pragma once

#include <memory>
#include <string_view>

#include "platform/cp437.h"
#include "platform/file_locks.h"
#include "screen/screen_context.h"

namespace zz {

inline constexpr auto NoticeAfter = std::chrono::seconds(1);

class SavingNotice : public LockWait {
 public:
  // `giveUp` says what Esc gives up.
  SavingNotice(ScreenContext& screen, std::string_view giveUp) : screen_(screen), giveUp_(giveUp) {}
  ~SavingNotice() override;  // the screen under the box comes back
  SavingNotice(const SavingNotice&) = delete;
  SavingNotice& operator=(const SavingNotice&) = delete;

  bool KeepWaiting(LockClock::duration waited) override;
  bool Shown() const { return under_ != nullptr; }

 private:
  void Show();

  ScreenContext& screen_;
  std::string_view giveUp_;
  std::unique_ptr<ScreenCopy> under_;
  uint8_t attribute_ = 0;
};

// What Esc gives up in each wait.
inline constexpr std::string_view GiveUpEntry = "ESC: Eintrag nicht speichern"_cp;
inline constexpr std::string_view GiveUpWaiting = "ESC: nicht länger warten"_cp;

}  // namespace zz

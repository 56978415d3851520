// The window host under a real X server: the main menu as pixels, real key events and clicks, a game
// step, and every way out.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <thread>

#include "pty/game_play.h"
#include "pty/screen_texts.h"
#include "xvfb/x_display.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

// Bounds for waits that end once the window shows what they wait for; generous, for a loaded machine.
constexpr Milliseconds WindowTimeout{30000};
constexpr Milliseconds ScreenTimeout{15000};

// Waits until `done` holds, or the time is up.
bool WaitUntil(const std::function<bool()>& done, Milliseconds timeout) {
  for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

// VGA colours as the window shows them.
constexpr uint32_t Yellow = 0xFFFF55;
constexpr uint32_t LightGreen = 0x55FF55;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Magenta = 0xAA00AA;  // the STANDARD profile's field
constexpr uint32_t Black = 0x000000;

class WindowHostE2e : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display_.Ready()) << "Xvfb did not start"; }
  // Each says what is missing; the caller asserts it, so that the test ends there.
  ::testing::AssertionResult Start(int missingLevel = 0) {
    play_.emplace(missingLevel);
    game_.emplace(display_, play_->Path());
    if (game_->WaitForWindow(WindowTimeout)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no window";
  }
  ::testing::AssertionResult ReachMainMenu() {
    if (WaitForMainMenu(*game_, WindowTimeout)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no main menu";
  }

  XDisplay display_;
  std::optional<PlayDirectory> play_;
  std::optional<WindowedGame> game_;
};

// The main menu's title in its colours, and each item's hot letter in light green.
void ExpectMainMenuPicture(WindowedGame& game) {
  Screenshot shot = game.Shot();
  PictureReader picture(shot);
  EXPECT_EQ(picture.Cell(16, 3, '!').Foreground, Yellow);
  EXPECT_EQ(picture.Cell(16, 3, '!').Background, Black);
  struct Item {
    int Column, Row;
    const char* Text;
  };
  for (const Item& item : {Item{14, 17, "SPIELEN"}, Item{60, 17, "OPTIONEN"}, Item{59, 20, "VERLASSEN"}}) {
    EXPECT_TRUE(picture.ShowsText(item.Column, item.Row, item.Text)) << item.Text;
    EXPECT_EQ(picture.Cell(item.Column, item.Row, static_cast<uint8_t>(item.Text[0])).Foreground, LightGreen)
        << item.Text;
    EXPECT_EQ(picture.Cell(item.Column + 1, item.Row, static_cast<uint8_t>(item.Text[1])).Foreground, White)
        << item.Text;
  }
}

// The ticker at the foot of the main menu moves while the items stand still.
void ExpectTickerMoving(WindowedGame& game) {
  auto rowPixels = [](const Screenshot& shot, int row) {
    std::vector<uint32_t> pixels;
    PictureReader picture(shot);
    for (int y = (row - 1) * 16; y < row * 16; ++y)
      for (int x = 0; x < 720; ++x)
        if (auto colour = picture.Pixel(x, y)) pixels.push_back(*colour);
    return pixels;
  };
  Screenshot before = game.Shot();
  Screenshot after = before;
  EXPECT_TRUE(WaitUntil([&] { return rowPixels(after = game.Shot(), 24) != rowPixels(before, 24); }, ScreenTimeout))
      << "the ticker stands still";
  EXPECT_EQ(rowPixels(before, 17), rowPixels(after, 17));
}

TEST_F(WindowHostE2e, TheMainMenuShowsItsTitleAndEachItemsHotLetterInLightGreen) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  ExpectMainMenuPicture(*game_);
}

// The window manager shows the game's own icon for the window.
TEST_F(WindowHostE2e, TheWindowCarriesTheGamesIcon) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  EXPECT_EQ(game_->IconSize(), std::make_pair(64, 64));
}

TEST_F(WindowHostE2e, TheTickerMovesWhileTheRestOfTheMenuStandsStill) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  ExpectTickerMoving(*game_);
}

// A server that shares no memory with the program (as one on another machine) is handed the lines
// through the connection: the same picture, moving as it should.
TEST(WindowHostWithoutSharedMemory, ShowsTheMainMenuAndItsTickerMoving) {
  XDisplay display(1280, 1024, "MIT-SHM");
  ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
  PlayDirectory play;
  WindowedGame game(display, play.Path());
  ASSERT_TRUE(game.WaitForWindow(WindowTimeout)) << "no window";
  ASSERT_TRUE(WaitForMainMenu(game, WindowTimeout)) << "no main menu";
  ExpectMainMenuPicture(game);
  ExpectTickerMoving(game);
}

// The window on a display of 1920 x 1200, at the main menu.
class WindowHostSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
    ASSERT_TRUE(game_.WaitForWindow(WindowTimeout)) << "no window";
    ASSERT_TRUE(WaitForMainMenu(game_, WindowTimeout)) << "no main menu";
  }

  XDisplay display_{1920, 1200};
  PlayDirectory play_;
  WindowedGame game_{display_, play_.Path()};
};

// On a display of 1920 x 1200 the window opens at twice 720 x 540; resized, it keeps the picture
// whole, at the largest whole factor that fits, in its middle.
TEST_F(WindowHostSizes, TheLargestWholeFactorThatFitsCentredInTheWindow) {
  Screenshot shot = game_.Shot();
  EXPECT_EQ(shot.Width, 1440);
  EXPECT_EQ(shot.Height, 1080);
  for (auto [width, height] : {std::pair{1000, 700}, std::pair{1600, 1130}}) {
    game_.ResizeWindow(width, height);
    EXPECT_TRUE(game_.WaitForText(16, 3, Welcome, ScreenTimeout)) << width << "x" << height;
    shot = game_.Shot();
    ASSERT_EQ(shot.Width, width);
    ASSERT_EQ(shot.Height, height);
    EXPECT_EQ(shot.At(10, height / 2), Black);  // the margin beside the picture
  }
}

// Scaled to 4:3 by area, every picture line shows its share of the height, 1.35 or 2.7 shown lines:
// the 1-pixel line of the frame's top (row 1, pixel line 7 of its cells) is whole lines of white with
// at most one mixed line at each of its ends, never a smear over more; the columns, widened by the
// whole factor, are never mixed.
TEST_F(WindowHostSizes, AOnePixelLineShowsItsShareOfTheHeightWithAtMostOneMixedLineAtEachEnd) {
  for (auto [width, height] : {std::pair{720, 540}, std::pair{1440, 1080}}) {
    game_.ResizeWindow(width, height);
    ASSERT_TRUE(game_.WaitForText(16, 3, Welcome, ScreenTimeout)) << width << "x" << height;
    const Screenshot shot = game_.Shot();
    const PictureReader picture(shot);
    ASSERT_EQ(picture.Height(), height);
    // Down the middle of cell 40, 1: black, then the line's rows, then black again.
    const int x = picture.Left() + (39 * 9 + 4) * picture.Across();
    std::string kinds;  // b black, w white, m a grey between them
    double white = 0;
    for (int y = picture.Top(); y < picture.Top() + 16 * height / 400; ++y) {
      uint32_t colour = shot.At(x, y);
      uint32_t grey = colour & 0xFF;
      ASSERT_EQ(colour, grey * 0x010101) << "not a grey at " << x << ", " << y;
      kinds += grey == 0 ? 'b' : grey == 0xFF ? 'w' : 'm';
      white += grey / 255.0;
    }
    EXPECT_TRUE(std::regex_match(kinds, std::regex("b+m?w*m?b+"))) << kinds;
    EXPECT_NEAR(white, height / 400.0, 0.01) << kinds;
    for (int y = picture.Top(); y < picture.Top() + height; ++y)
      for (int column = 0; column < 720; ++column)
        for (int across = 1; across < picture.Across(); ++across) {
          int at = picture.Left() + column * picture.Across();
          ASSERT_EQ(shot.At(at + across, y), shot.At(at, y)) << "a mixed column at " << at + across << ", " << y;
        }
  }
}

// Alt+Enter switches to full screen and back; each time the picture is laid out for the window's real
// size, even where no size change is reported (no window manager, as here).
TEST_F(WindowHostE2e, AltEnterTwiceLaysThePictureOutForTheWindowAgain) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  const Screenshot before = game_->Shot();
  game_->Key("alt+Return");
  EXPECT_TRUE(game_->WaitUntilShown(
      [](const PictureReader& picture) { return picture.ShowsText(16, 3, Welcome); }, ScreenTimeout));
  std::this_thread::sleep_for(300ms);
  game_->Key("alt+Return");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(game_->WaitForText(16, 3, Welcome, ScreenTimeout)) << "the picture is not where the window is";
  const Screenshot after = game_->Shot();
  EXPECT_EQ(after.Width, before.Width);
  EXPECT_EQ(after.Height, before.Height);
}

// Over the picture the program's pointer, the inverted cell, takes the place of the system's; beside
// the picture the system's shows again.
TEST_F(WindowHostE2e, OverThePictureThePointerIsTheInvertedCellAndTheSystemPointerHides) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  game_->ResizeWindow(1000, 700);  // the picture at 140, 80, factor 1
  ASSERT_TRUE(game_->WaitForText(16, 3, Welcome, ScreenTimeout));
  game_->MovePointer(140 + 4 * 9 + 4, 80 + (13 * 16 + 8) * 540 / 400);  // cell 5, 14
  ASSERT_TRUE(game_->WaitUntilShown([](const PictureReader& picture) {
    return picture.Cell(5, 14, ' ').Background == 0xAAAAAA;  // blank light grey on black, inverted
  }, ScreenTimeout));
  EXPECT_FALSE(game_->SystemPointerShown());
  game_->MovePointer(40, 350);
  EXPECT_TRUE(WaitUntil([&] { return game_->SystemPointerShown(); }, ScreenTimeout));
}

TEST_F(WindowHostE2e, AClickOnVerlassenEndsTheProgramWithStatusZero) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  game_->ClickCell(60, 20);
  EXPECT_EQ(game_->WaitForExit(ScreenTimeout), 0);
  EXPECT_EQ(game_->Output(), "");
}

// A name with an umlaut typed as real key events, then the first steps of the worm: half blocks in
// worm 1's yellow over the field's magenta, split at the middle of the cell.
TEST_F(WindowHostE2e, AGameStepIsDrawnWithHalfBlocksInTheProfilesColours) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  ASSERT_EQ(StartGameInWindow(*game_, "Jürgen", 50), "");
  game_->Key("space");
  const auto wormHalves = [](const PictureReader& picture) {
    int halves = 0;
    for (int row = 3; row <= 24; ++row)
      for (int column = 2; column <= 79; ++column)
        for (uint8_t half : {uint8_t{0xDF}, uint8_t{0xDC}}) {
          CellSeen seen = picture.Cell(column, row, half);
          halves += seen.Shows && seen.Foreground == Yellow && seen.Background == Magenta;
        }
    return halves;
  };
  EXPECT_TRUE(game_->WaitUntilShown([&](const PictureReader& picture) { return wormHalves(picture) > 0; }, ScreenTimeout))
      << "no half block of the worm";
  Screenshot shot = game_->Shot();
  EXPECT_EQ(PictureReader(shot).Cell(40, 20, ' ').Background, Magenta);
  game_->Key("Escape");
  ASSERT_TRUE(game_->WaitForText(MessageColumn(PauseMessage), 13, PauseMessage, ScreenTimeout));
  game_->Key("a");
  ASSERT_TRUE(ReachMainMenu());
  game_->Key("v");
  EXPECT_EQ(game_->WaitForExit(ScreenTimeout), 0);
}

// Closing the window ends the program as losing the terminal does, Ctrl+C and the signals as in the
// terminal; the files stay whole.
TEST_F(WindowHostE2e, EveryOtherWayOutEndsAtOnceWithItsStatusAndTheFilesWhole) {
  struct Way {
    const char* Name;
    void (*Take)(WindowedGame&);
    int Status;
  };
  const Way ways[] = {
      {"closing the window", [](WindowedGame& game) { game.CloseWindow(); }, 129},
      {"Ctrl+C", [](WindowedGame& game) { game.Key("ctrl+c"); }, 130},
      {"SIGTERM", [](WindowedGame& game) { kill(game.Pid(), SIGTERM); }, 143},
  };
  for (const Way& way : ways) {
    ASSERT_TRUE(Start()) << way.Name;
    ASSERT_TRUE(ReachMainMenu()) << way.Name;
    way.Take(*game_);
    EXPECT_EQ(game_->WaitForExit(ScreenTimeout), way.Status) << way.Name;
    EXPECT_EQ(std::filesystem::file_size(play_->Path() / "records.dat"), 560u) << way.Name;
    EXPECT_EQ(std::filesystem::file_size(play_->Path() / "records2.dat"), 1100u) << way.Name;
    game_.reset();
  }
}

// --record goes with --window over to the window's program: the session in the window is recorded,
// and the recording replays in the terminal to its end.
TEST_F(WindowHostE2e, ASessionInTheWindowIsRecordedAndReplays) {
  play_.emplace();
  const std::filesystem::path recording = play_->Path() / "window.zzrec";
  game_.emplace(display_, play_->Path(), std::vector<std::string>{"--window", "--quick", "--record", recording.string()});
  ASSERT_TRUE(game_->WaitForWindow(WindowTimeout)) << "no window";
  ASSERT_TRUE(ReachMainMenu());
  game_->Key("v");
  EXPECT_EQ(game_->WaitForExit(ScreenTimeout), 0);
  std::ifstream in(recording);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "zickzack-recording 1");
  PtyTerminal replay(ZZ_BINARY, play_->Path(),
                     Launch{.Arguments = {"--replay", recording.string(), "--speed", "10"}, .Environment = {}});
  EXPECT_EQ(replay.WaitForExit(WindowTimeout), 0) << replay.Dump();
  EXPECT_NE(replay.Output().find("Wiedergabe zu Ende."), std::string::npos) << replay.Output();
}

TEST_F(WindowHostE2e, TheMissingLevelMessageShowsInTheWindowAndIsPrintedAfterItCloses) {
  ASSERT_TRUE(Start(9));
  ASSERT_TRUE(game_->WaitForText(15, 12, MissingLevels, WindowTimeout));
  EXPECT_EQ(PictureReader(game_->Shot()).Cell(15, 12, 'L').Foreground, White);
  EXPECT_EQ(game_->WaitForExit(ScreenTimeout), 0);
  EXPECT_EQ(game_->Output(), std::string(MissingLevels) + "\n");
}

TEST_F(WindowHostE2e, ARuntimeErrorShowsInTheWindowUntilAKeyAndIsPrintedAfterItCloses) {
  play_.emplace();
  std::ofstream(play_->Path() / "Level.017", std::ios::trunc);  // empty: reading it runs past its end
  game_.emplace(display_, play_->Path());
  ASSERT_TRUE(game_->WaitForWindow(WindowTimeout));
  bool shown = false;
  for (auto end = std::chrono::steady_clock::now() + ScreenTimeout; !shown && std::chrono::steady_clock::now() < end;) {
    Screenshot shot = game_->Shot();
    PictureReader picture(shot);
    for (int row = 1; row <= 25 && !shown; ++row) shown = shot.Width > 0 && picture.ShowsText(1, row, "Runtime error 100 at ");
  }
  EXPECT_TRUE(shown);
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(game_->WaitForExit(0ms).has_value()) << "the window did not wait for the player";
  game_->Key("space");
  EXPECT_EQ(game_->WaitForExit(ScreenTimeout), 100);
  EXPECT_EQ(game_->Output().rfind("Runtime error 100 at ", 0), 0u) << game_->Output();
}

}  // namespace
}  // namespace zz::test

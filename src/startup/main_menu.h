// The home screen: banner, six items, ticker; hot keys and left clicks lead to the other screens.
#pragma once

#include <cstdint>
#include <string>

namespace zz {

struct Program;

inline constexpr size_t TickerLength = 373;
inline constexpr int TickerCells = 74;

// The ticker's ring at program start (CP437).
std::string InitialTickerText();

// Runs until VERLASSEN is chosen.
void MainMenu(Program& program);

// Shows 74 characters of the ring in row 24 and rotates the ring by one.
void AdvanceTicker(Program& program, uint8_t colour);

}  // namespace zz

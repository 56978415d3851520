// The VGA glyphs the window shows: one for every code, the blocks split exactly, lines reaching the
// edges of the cell where they go on into the next one.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "hosts/display/glyphs.h"

namespace zz {
namespace {

bool Blank(const Glyph& glyph) {
  for (uint8_t row : glyph)
    if (row != 0) return false;
  return true;
}

TEST(WindowGlyphs, EveryCodeButTheThreeBlanksHasAGlyphOfItsOwn) {
  std::map<Glyph, int> codeOf;
  for (int code = 0; code < 256; ++code) {
    const Glyph& glyph = VgaGlyphs[static_cast<size_t>(code)];
    bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(Blank(glyph), blank) << std::hex << code;
    if (blank) continue;
    // A font that shows a character it lacks by a look-alike would give two codes one glyph.
    auto [at, fresh] = codeOf.emplace(glyph, code);
    EXPECT_TRUE(fresh) << std::hex << code << " looks like " << at->second;
  }
}

TEST(WindowGlyphs, BlocksFillTheirPartOfTheCellExactly) {
  struct Case {
    int Code;
    uint8_t Top;     // rows 0..7
    uint8_t Bottom;  // rows 8..15
  };
  const Case cases[] = {{0xDB, 0xFF, 0xFF}, {0xDC, 0x00, 0xFF}, {0xDF, 0xFF, 0x00}, {0xDD, 0xF0, 0xF0}, {0xDE, 0x0F, 0x0F}};
  for (const Case& c : cases)
    for (int row = 0; row < 16; ++row)
      EXPECT_EQ(VgaGlyphs[static_cast<size_t>(c.Code)][static_cast<size_t>(row)], row < 8 ? c.Top : c.Bottom)
          << std::hex << c.Code << std::dec << " row " << row;
}

// The rows at which a glyph touches its left (or right) edge, the columns at which it touches the
// top (or bottom).
std::set<int> RowsAtColumn(const Glyph& glyph, int column) {
  std::set<int> rows;
  for (int row = 0; row < 16; ++row)
    if (glyph[static_cast<size_t>(row)] & (0x80 >> column)) rows.insert(row);
  return rows;
}
std::set<int> ColumnsAtRow(const Glyph& glyph, int row) {
  std::set<int> columns;
  for (int column = 0; column < 8; ++column)
    if (glyph[static_cast<size_t>(row)] & (0x80 >> column)) columns.insert(column);
  return columns;
}

// Every box-drawing code, with the sides its lines leave by: Up, Down, Left, Right; lower case for a
// double line.
TEST(WindowGlyphs, BoxLinesLeaveTheCellWhereTheyGoOnAndNowhereElse) {
  const std::map<int, std::string> sides = {
      {0xB3, "UD"},  {0xB4, "UDL"}, {0xB5, "UDl"}, {0xB6, "udL"}, {0xB7, "dL"},  {0xB8, "Dl"},  {0xB9, "udl"},
      {0xBA, "ud"},  {0xBB, "dl"},  {0xBC, "ul"},  {0xBD, "uL"},  {0xBE, "Ul"},  {0xBF, "DL"},  {0xC0, "UR"},
      {0xC1, "ULR"}, {0xC2, "DLR"}, {0xC3, "UDR"}, {0xC4, "LR"},  {0xC5, "UDLR"}, {0xC6, "UDr"}, {0xC7, "udR"},
      {0xC8, "ur"},  {0xC9, "dr"},  {0xCA, "ulr"}, {0xCB, "dlr"}, {0xCC, "udr"}, {0xCD, "lr"},  {0xCE, "udlr"},
      {0xCF, "Ulr"}, {0xD0, "uLR"}, {0xD1, "Dlr"}, {0xD2, "dLR"}, {0xD3, "uR"},  {0xD4, "Ur"},  {0xD5, "Dr"},
      {0xD6, "dR"},  {0xD7, "udLR"}, {0xD8, "UDlr"}, {0xD9, "UL"}, {0xDA, "DR"},
  };
  const Glyph& single = VgaGlyphs[0xC5];  // ┼
  const Glyph& twice = VgaGlyphs[0xCE];   // ╬
  struct Side {
    char Name;
    std::set<int> (*Touches)(const Glyph&);
  };
  const Side edges[] = {
      {'U', [](const Glyph& g) { return ColumnsAtRow(g, 0); }},
      {'D', [](const Glyph& g) { return ColumnsAtRow(g, 15); }},
      {'L', [](const Glyph& g) { return RowsAtColumn(g, 0); }},
      {'R', [](const Glyph& g) { return RowsAtColumn(g, 7); }},
  };
  for (const auto& [code, leaves] : sides) {
    const Glyph& glyph = VgaGlyphs[static_cast<size_t>(code)];
    for (const Side& edge : edges) {
      std::set<int> touched = edge.Touches(glyph);
      // A side is met by the same pixels as on the crossing of its kind, so that neighbours join.
      std::set<int> expected;  // no line: nothing on that edge
      if (leaves.find(edge.Name) != std::string::npos) expected = edge.Touches(single);
      if (leaves.find(static_cast<char>(edge.Name + 32)) != std::string::npos) expected = edge.Touches(twice);
      EXPECT_EQ(touched, expected) << std::hex << code << " " << edge.Name;
    }
  }
}

}  // namespace
}  // namespace zz

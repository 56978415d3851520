// What a terminal can do, as its terminfo entry says: the strings the writer sends and the flags it
// keeps to. Plain data, so that the writer can be given a made-up terminal as well as a real one.
#pragma once

#include <optional>
#include <string>

namespace zz {

struct TerminalCapabilities {
  // Cursor motion; parameterised strings are expanded with tiparm.
  std::string CursorAddress;  // cup: row, column
  std::string ColumnAddress;  // hpa: column
  std::string RowAddress;     // vpa: row
  std::string Left;           // cub1 (a backspace on most terminals)
  std::string Right;          // cuf1
  std::string Up;             // cuu1
  std::string Down;           // cud1
  std::string LeftBy;         // cub: n
  std::string RightBy;        // cuf: n
  std::string UpBy;           // cuu: n
  std::string DownBy;         // cud: n
  std::string CarriageReturn; // cr
  // Writing.
  std::string Repeat;         // rep: character, count
  std::string InsertOn;       // smir
  std::string InsertOff;      // rmir
  std::string InsertChar;     // ich1
  std::string InsertChars;    // ich: n
  std::string Clear;          // clear: blank screen, cursor home
  // Attributes and colours.
  std::string AttributesOff;  // sgr0
  std::string Bold;           // bold
  std::string Reverse;        // rev
  std::string Foreground;     // setaf: colour
  std::string Background;     // setab: colour
  int Colours = 0;            // colors
  int Pairs = 0;              // pairs
  bool BackColourErase = false;  // bce: a clear fills with the background colour set
  bool MovesWithAttributes = false;  // msgr: the cursor may move while bold or reverse is on
  // Margins: am wraps after the last column (and scrolls at the bottom right); xenl holds the
  // cursor there until the next character instead.
  bool AutomaticMargins = false;
  bool NewlineGlitch = false;
  // The screen and the cursor.
  std::string EnterScreen;    // smcup
  std::string LeaveScreen;    // rmcup
  std::string CursorHidden;   // civis
  std::string CursorNormal;   // cnorm
  std::string MouseKey;       // kmous: the terminal reports a mouse
  std::string CursorReport;   // u7: asks where the cursor stands
  std::string CursorReportFormat;  // u6: the answer's form (the terminal has one)
  // A title (a status line) for the host's own notes.
  bool StatusLine = false;    // hs
  std::string ToStatusLine;   // tsl
  std::string FromStatusLine; // fsl
  std::string ClearStatusLine;  // dsl
  bool XtermTitle = false;    // XT: xterm's title sequences and their stack
  int Columns = 0;            // cols, where the terminal's size cannot be asked
  int Lines = 0;              // lines
};

// The entry of terminal type `term` (nullptr: $TERM), without its padding; nothing where terminfo
// knows no such type.
std::optional<TerminalCapabilities> ReadTerminfo(const char* term = nullptr);

// A parameterised capability with its parameters filled in; empty where the capability is.
std::string Expand(const std::string& capability, int first, int second = 0);

}  // namespace zz

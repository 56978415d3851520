/*
 * Formats a runtime error and throws it as a ProgramExit, so the stack unwinds to the handler.
 */
#include "platform/program_exit.h"

#include <cstdio>

namespace zz {

namespace {

std::string RuntimeErrorText(int code, uint16_t segment, uint16_t offset) {
  char text[64];
  // Code 2 is padded to 002, segment 0x0500 to 0500.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\n", code, segment, offset);
  return text;
}

}  // namespace

void RuntimeError(int code, uint16_t segment, uint16_t offset) {
  throw ProgramExit(code, RuntimeErrorText(code, segment, offset));
}

}  // namespace zz

// A damaged data.ini: the profile it names loaded, the options menu browsed, edited and left.
#include "fuzz_run.h"
#include "menus/options_menu.h"
#include "platform/keys.h"
#include "storage/colour_profiles.h"

using namespace zz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteDefaultDataFiles();
  fuzz::WriteFile("data.ini", {data, size});
  fuzz::Run run;
  Program& program = run.program;
  run.host.Key('b', 48).Key(13, Scan::Enter).Key(13, Scan::Enter).Key('B', 48).Key(0, Scan::Down).Key('a', 30);
  fuzz::Survive([&] {
    LoadSettings(program.colours);
    LoadProfile(program.colours, program.colours.ActiveProfile);
    OptionsMenu(program, program.colours);
    LoadSettings(program.colours);
  });
  return 0;
}

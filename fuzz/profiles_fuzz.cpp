// Damaged colour profiles and settings byte: the profile loaded at start-up, then the options menu
// worked by keys (browse, edit, confirm, activate), which shows and saves them.
#include "fuzz_run.h"
#include "menus/options_menu.h"
#include "storage/colour_profiles.h"

using namespace zz;

// Input: the settings byte, then each profile file as a length byte and its bytes, then keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteDefaultDataFiles();
  fuzz::Reader input({data, size});
  const uint8_t settings = input.Byte();
  fuzz::WriteFile("data.ini", {&settings, 1});
  for (uint8_t profile = 0; profile < ProfileCount; ++profile)
    fuzz::WriteFile(ProfileFileName(profile), input.Take(input.Byte() % 16));
  fuzz::Run run;
  Program& program = run.program;
  fuzz::TypeKeys(run.host, input.Rest());
  fuzz::Survive([&] {
    LoadSettings(program.colours);
    LoadProfile(program.colours, program.colours.ActiveProfile);
    OptionsMenu(program, program.colours);
  });
  return 0;
}

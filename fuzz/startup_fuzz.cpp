// The whole program on the headless host from damaged data files: start-up, then the main menu and
// the screens behind it worked by the input's keys.
#include "fuzz_run.h"

using namespace zz;

// Input: each data file as a little-endian 16-bit length (FFFFh: the file is missing) and its bytes,
// then keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const DataFiles[] = {"records.dat", "records2.dat", "user0.dat",
                                          "user1.dat",   "user2.dat",    "data.ini"};
  fuzz::Reader input({data, size});
  for (const char* name : DataFiles) {
    const uint16_t length = static_cast<uint16_t>(input.Byte() | input.Byte() << 8);
    if (length == 0xFFFF)
      fuzz::RemoveFile(name);
    else
      fuzz::WriteFile(name, input.Take(length));
  }
  fuzz::Run run;
  run.host.WaitMs(16000);  // the calibration takes about 15 seconds of the emulated time
  fuzz::TypeKeys(run.host, input.Rest());
  fuzz::Survive([&] { RunProgram(run.machine); });
  return 0;
}

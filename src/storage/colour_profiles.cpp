/*
 * Loads, saves and creates the settings file and the profile files, with ColourState as the shared
 * memory side. The public functions only pick a FileOperation; AccessSettings and AccessProfile do
 * the work. Loading fills the state from the file, saving writes the state out, and creating first
 * sets the state to the defaults and then writes it. Settings hold just the number of the active
 * profile, so a caller loads them first and then the profile they name.
 */
#include "storage/colour_profiles.h"

#include <array>
#include <string>

#include "platform/colours.h"
#include "platform/record_file.h"
#include "storage/file_operation.h"
#include "storage/file_places.h"

namespace zz {

namespace {

constexpr size_t SettingsRecordSize = 1;
constexpr size_t ProfileRecordSize = 6;

// Indexed by profile number, with the colours in the field order of ColourProfile: worm 1, worm 2,
// digits, blocks, border, field.
constexpr std::array<ColourProfile, ProfileCount> DefaultProfiles = {{
    // STANDARD
    {Colour::Yellow, Colour::LightCyan, Colour::White, Colour::LightBlue, Colour::Red, Colour::Magenta},
    // PROFIL 1
    {Colour::Red, Colour::Cyan, Colour::Yellow, Colour::LightBlue, Colour::Green, Colour::Black},
    // PROFIL 2
    {Colour::LightBlue, Colour::LightCyan, Colour::Red, Colour::Cyan, Colour::Blue, Colour::Black},
}};

// This order is the file format. DecodeProfile must mirror it, or existing profile files would
// load with their colours swapped.
std::array<uint8_t, ProfileRecordSize> EncodeProfile(const ColourProfile& colours) {
  return {colours.Worm1, colours.Worm2, colours.Digits, colours.Blocks, colours.Border, colours.Field};
}

// Colour numbers are taken as they stand; the options menu checks a profile before it saves one.
ColourProfile DecodeProfile(const std::array<uint8_t, ProfileRecordSize>& bytes) {
  return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]};
}

void AccessSettings(ColourState& colours, FileOperation operation) {
  RecordFile file(SettingsFile.Name, SettingsRecordSize, SettingsFile.Segment);
  std::array<uint8_t, SettingsRecordSize> record{};
  if (operation == FileOperation::Load) {
    file.OpenForReading();
    file.Read(record);  // only the first byte counts, however long the file is
    // The number is kept unchecked. A 7, for example, stays in ActiveProfile, and AccessProfile
    // then leaves the colours as they are.
    colours.ActiveProfile = record[0];
  } else {
    file.Create();
    if (operation == FileOperation::Create) colours.ActiveProfile = 0;
    record[0] = colours.ActiveProfile;
    file.Write(record);
  }
  file.Close();
}

// A profile number outside 0..2 (only a damaged data.ini gives one) touches no file and no colours.
void AccessProfile(ColourState& colours, FileOperation operation, uint8_t profile) {
  if (profile >= ProfileCount) return;
  RecordFile file(ProfileFileName(profile), ProfileRecordSize, ProfileFileSegment(profile));
  if (operation == FileOperation::Load) {
    file.OpenForReading();
    std::array<uint8_t, ProfileRecordSize> record{};
    file.Read(record);
    colours.ProfileBuffer = DecodeProfile(record);
    // Loading makes the profile visible at once, but ActiveProfile is left alone; changing the
    // selection is up to the caller.
    colours.ActiveColours = colours.ProfileBuffer;
  } else {
    file.Create();
    if (operation == FileOperation::Create) {
      colours.ProfileBuffer = DefaultProfiles[profile];
      colours.ActiveColours = colours.ProfileBuffer;
    }
    // Saving writes ProfileBuffer, not ActiveColours, so edited colours must be in the buffer
    // before SaveProfile is called.
    file.Write(EncodeProfile(colours.ProfileBuffer));
  }
  file.Close();
}

}  // namespace

// to_string takes the byte as a number, not as a character: 2 gives "user2.dat".
std::string ProfileFileName(uint8_t profile) { return "user" + std::to_string(profile) + ".dat"; }

void LoadSettings(ColourState& colours) { AccessSettings(colours, FileOperation::Load); }
void SaveSettings(ColourState& colours) { AccessSettings(colours, FileOperation::Save); }
void CreateDefaultSettings(ColourState& colours) { AccessSettings(colours, FileOperation::Create); }

void LoadProfile(ColourState& colours, uint8_t profile) { AccessProfile(colours, FileOperation::Load, profile); }
void SaveProfile(ColourState& colours, uint8_t profile) { AccessProfile(colours, FileOperation::Save, profile); }
// Overwrites the buffer and the active colours as well as the file, so the wanted profile has to
// be loaded again afterwards.
void CreateDefaultProfile(ColourState& colours, uint8_t profile) {
  AccessProfile(colours, FileOperation::Create, profile);
}

}  // namespace zz

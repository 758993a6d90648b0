#pragma once

// Reading keys out of a registry file of a Wine prefix (user.reg,
// system.reg), the text that wineserver loads at start and saves back:
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\User\\S-1-5-21-0-0-0-1000
//
//   [Software\\1C\\1Cv7\\Titles] 1700000000
//   #time=1da0c0e4b6b1a2c
//   "C:\\1C\\Base"="\x0411\x0443\x0445"      a string (REG_SZ)
//   "Other"=str(2):"%HOME%"                     REG_EXPAND_SZ; str(7): REG_MULTI_SZ
//   "Count"=dword:0000002a                      REG_DWORD
//   "Blob"=hex:01,02,\                          REG_BINARY, continued on the next line
//     03,04
//   "Typed"=hex(1):41,00,00,00                  any type, written as bytes
//   @="the key's default value"
//
// Key lines name the key below the file's root with doubled backslashes and
// may carry a timestamp after the "]". Names and strings use the escapes of
// DecodeWineText. Key and value names are matched without regard to case,
// and values are enumerated the way wineserver keeps them: sorted by their
// lower-case names. A value given twice keeps its first name and its last data.
// Lines that wineserver would reject are skipped the same way: a value whose
// data cannot be read stays as a value of no type and no data.
//
// The file is only read, never written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvik::registry {

// Value types, as the registry numbers them.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

struct RegistryValue {
  std::u16string name;  // "" for the default value
  uint32_t type = kRegNone;
  // The data as the registry holds it: strings in UTF-16LE with their
  // terminating zero, a DWORD in four little-endian bytes.
  std::string data;
};

// The values of each key of `keys` (paths below the file's root such as
// "Software\\1C\\1Cv7\\Titles", one backslash between the parts), in
// enumeration order; a key the file does not hold has none. Nothing at all
// when the file cannot be read or does not begin with Wine's header line.
std::optional<std::vector<std::vector<RegistryValue>>> ReadWineRegistryKeys(
    const std::string& file, const std::vector<std::string>& keys);

// The value's data read as a text, as a program reading a string value gets
// it: REG_SZ and REG_EXPAND_SZ in UTF-8, up to the first zero character;
// a value without data reads as "". Nothing for other types.
std::optional<std::string> ValueAsText(const RegistryValue& value);

}  // namespace talvik::registry

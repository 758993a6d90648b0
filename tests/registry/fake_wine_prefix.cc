/*
 * Builds a throwaway Wine prefix on disk and the text of the user.reg that goes into it. The
 * constructor makes the directories and drive links first, since the Make methods and LinkDrive
 * work below them. Registry text takes a separate path: UserReg gathers it in memory, running
 * names and data through WineEscaped, and it reaches the disk when a test hands it to
 * WriteUserReg.
 */
#include "tests/registry/fake_wine_prefix.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace talvik::testing {
namespace fs = std::filesystem;

FakeWinePrefix::FakeWinePrefix() : prefix_(dir_ / "wine") {
  fs::create_directories(prefix_ + "/drive_c/windows");
  fs::create_directories(prefix_ + "/dosdevices");
  // A relative target is resolved from the directory of the link, so "../drive_c" leads from
  // dosdevices back to the prefix.
  fs::create_directory_symlink("../drive_c", prefix_ + "/dosdevices/c:");
  fs::create_directory_symlink("/", prefix_ + "/dosdevices/z:");
  // canonical() throws for a path that does not exist, so this follows the creation.
  drive_c_ = fs::canonical(prefix_ + "/drive_c").string();
}

std::string FakeWinePrefix::MakeDirectory(const std::string& relative) const {
  const std::string path = drive_c_ + "/" + relative;
  fs::create_directories(path);
  return path;
}

std::string FakeWinePrefix::MakeFile(const std::string& relative) const {
  const std::string path = drive_c_ + "/" + relative;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "not a directory";
  return path;
}

void FakeWinePrefix::LinkDrive(const std::string& device, const std::string& target) const {
  fs::create_directory_symlink(target, prefix_ + "/dosdevices/" + device);
}

void FakeWinePrefix::WriteUserReg(const std::string& text) const {
  std::ofstream out(prefix_ + "/user.reg", std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write user.reg");
}

std::string FakeWinePrefix::ReadUserReg() const {
  std::ifstream in(prefix_ + "/user.reg", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

bool IsHexDigit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects well-formed UTF-8: the lead byte alone sets how many bytes are read.
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead byte keeps its payload bits: D0 97 has length 2, 0xD0 & 0x1F is 0x10, and the
    // second byte makes it 0x417.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

}  // namespace

std::string WineEscaped(std::string_view text) {
  static const char kLetters[] = ".......abtnvfr.............e....";
  std::u16string units;
  for (char32_t cp : CodePoints(text)) {
    if (cp < 0x10000) {
      units.push_back(static_cast<char16_t>(cp));
    } else {
      // U+1F4BC leaves 0xF4BC, whose upper bits 0x3D give D83D and lower ten bits 0xBC give DCBC.
      units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  std::string out;
  char buffer[16];
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // Without padding, U+0442 before "1" would come out as \x4421 and read as one other character.
    const bool next_is_hex = i + 1 < units.size() && units[i + 1] < 128 && IsHexDigit(units[i + 1]);
    if (unit > 127) {
      std::snprintf(buffer, sizeof buffer, next_is_hex ? "\\x%04x" : "\\x%x", unsigned{unit});
      out += buffer;
    } else if (unit < 32) {
      // Likewise unit 1 before "7" needs \0017, as \17 would be unit 15.
      const bool next_is_octal = i + 1 < units.size() && units[i + 1] >= '0' && units[i + 1] <= '7';
      if (kLetters[unit] != '.') {
        std::snprintf(buffer, sizeof buffer, "\\%c", kLetters[unit]);
      } else {
        std::snprintf(buffer, sizeof buffer, next_is_octal ? "\\%03o" : "\\%o", unsigned{unit});
      }
      out += buffer;
    } else {
      if (unit == '\\' || unit == '"') out += '\\';
      out += static_cast<char>(unit);
    }
  }
  return out;
}

UserReg::UserReg()
    : text_(
          "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
          "#arch=win32\n") {}

UserReg& UserReg::Key(const std::string& path) {
  // The times are fixed, so the same calls give the same text. Lines added later belong to this
  // key until the next Key.
  text_ += "\n[" + WineEscaped(path) + "] 1700000000\n#time=1da0c0e4b6b1a2c\n";
  return *this;
}

UserReg& UserReg::String(const std::string& name, const std::string& data) {
  text_ += "\"" + WineEscaped(name) + "\"=\"" + WineEscaped(data) + "\"\n";
  return *this;
}

UserReg& UserReg::Line(const std::string& line) {
  text_ += line + "\n";
  return *this;
}

}  // namespace talvik::testing

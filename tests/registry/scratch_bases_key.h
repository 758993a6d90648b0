#pragma once

// The 7.x platform's key of registered bases, HKCU\Software\1C\1Cv7,
// written by a Windows test and deleted, with everything in it, when the
// test is done. Only a key that is not there yet is ever made or
// deleted: where it exists, the user's own bases are in it, the test leaves
// it alone and claimed() is false. Under Wine the registry is the private
// prefix of the test run, where the key is not there to begin with.

#include <cstdint>
#include <string>
#include <vector>

namespace talvik::testing {

class ScratchBasesKey {
 public:
  ScratchBasesKey();
  ~ScratchBasesKey();
  ScratchBasesKey(const ScratchBasesKey&) = delete;
  ScratchBasesKey& operator=(const ScratchBasesKey&) = delete;

  // False when the key was there before: nothing may be written then.
  bool claimed() const { return claimed_; }

  // Sets the value `name` of `section` ("Titles", "7.5\Titles"), making the
  // section when it is missing; `name` and `text` are UTF-8.
  void SetText(const std::string& section, const std::string& name, const std::string& text);
  // The same with data of any registry type (REG_DWORD, REG_BINARY, ...).
  void SetData(const std::string& section, const std::string& name, unsigned long type,
               const std::vector<uint8_t>& data);

 private:
  bool claimed_ = false;
  bool made_parent_ = false;  // Software\1C was made here too
};

}  // namespace talvik::testing

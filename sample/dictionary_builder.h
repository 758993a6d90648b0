#pragma once

// Builds the text of a base's data dictionary (1Cv7.DD) for tests and the
// demo, as the 7.x platform writes it: code page 1251, CR LF, padded columns.
//
//   DictionaryBuilder()
//       .WithTable("SC12", "Справочник Контрагенты", {{"ID", 'C', 9}, {"SUM", 'N', 15, 2}})
//       .WithIndexes()
//       .Bytes();

#include <string>
#include <vector>

#include "sample/dbf_builder.h"

namespace talvik::sample {

class DictionaryBuilder {
 public:
  // A table whose file is NAME.DBF, with its fields in order. Descriptions
  // are UTF-8 (Cyrillic and ASCII); they are written in code page 1251.
  DictionaryBuilder& WithTable(std::string name, std::string description,
                               std::vector<FieldDef> fields);
  // Index lines for the last table added.
  DictionaryBuilder& WithIndexes();
  // A line of its own after everything so far (a damaged one, say).
  DictionaryBuilder& WithLine(std::string line);

  std::string Bytes() const { return text_; }
  void WriteTo(const std::string& path) const;

 private:
  std::string text_ =
      "#AccWare Data Dictionary\r\nD=DDV7120|AccWare Data Dictionary (DDCP=1251RUS)|\r\n";
  std::vector<FieldDef> last_fields_;
};

// UTF-8 text of ASCII and Cyrillic letters in code page 1251.
std::string Cp1251Of(const std::string& utf8);

}  // namespace talvik::sample

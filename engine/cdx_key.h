#pragma once

// The expressions of an index's tags, as far as the engine can follow them:
// the key computed from a record, the pad of a tag's keys, and which records
// a FOR clause admits. Texts are bytes of code page 1251, as the index and
// the table hold them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cdx_index.h"
#include "engine/field_descriptors.h"

namespace talvik {

// A key expression made only of a table's fields, string literals ("..",
// '..' or [..]), `+` of texts, UPPER(text), STR(number[, width[, decimals]]),
// DTOS(date) and SUBSTR(text, start[, length]), whose value is a text. Names
// of fields and functions are matched without regard to case; a function
// may be shortened to its first four letters, as the platform allows. Any
// other form (another function, a number or a date as the key, an alias, a
// field the table lacks) is not compiled: its keys are never guessed.
class KeyExpression {
 public:
  // The expression `text` over a record laid out as `fields` say (its flag
  // byte first); nothing when it is not of the form above.
  static std::optional<KeyExpression> Compile(std::string_view text,
                                              const std::vector<FieldDescriptor>& fields);

  KeyExpression(KeyExpression&&) noexcept;
  KeyExpression& operator=(KeyExpression&&) noexcept;
  ~KeyExpression();

  // The length of every key it gives.
  size_t length() const;
  // The key of `record` (all of a record's bytes); nothing when a number
  // field of it that STR() reads is not a number.
  std::optional<std::string> Evaluate(std::span<const uint8_t> record) const;
  // The same into `key`, whose buffer is used again (a pass over millions of
  // records); false where Evaluate gives nothing.
  bool EvaluateInto(std::span<const uint8_t> record, std::string& key) const;

  struct Node;

 private:
  KeyExpression();
  std::vector<Node> nodes_;
};

// The pad of a tag's keys: a space for a text; zero for a key that is one
// field of a binary kind (a number, a date); not known for an expression
// that cannot be followed (taken for a text, see KeyPad).
KeyPad PadOf(std::string_view expression, const std::vector<FieldDescriptor>& fields);

// Which records a tag holds by its FOR clause.
enum class ForClause {
  kEveryRecord,  // no FOR clause
  kLiveRecords,  // .NOT.DELETED() (or !DELETED(), NOT DELETED())
  kDeletedOnly,  // DELETED()
  kNotFollowed,  // any other clause: not compared with the table
};

ForClause ClassifyFor(std::string_view for_expression);

// UPPER() of code page 1251: Latin and Cyrillic letters, Ё included.
uint8_t UpperCp1251(uint8_t byte);

}  // namespace talvik

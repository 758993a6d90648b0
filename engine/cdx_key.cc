/*
 * Turns the text of a key expression into a flat list of nodes, once, and then computes a key from
 * each record by walking that list. The parser adds a node after its operands, so operands are
 * indexes of earlier nodes and the walk starts at the last one. Types and lengths are settled
 * while parsing, which leaves a walk to fail only on the record's own bytes. Each step of the walk
 * appends to one shared string. The pad of a tag's keys is found by trying the same compilation
 * first, while a FOR clause is only compared as text with a few known spellings.
 */
#include "engine/cdx_key.h"

#include <algorithm>
#include <cctype>

namespace talvik {

// One step of a compiled expression; `a` is its operand (an index into the
// nodes), `b` the second one of a `+`.
struct KeyExpression::Node {
  enum Kind { kLiteral, kField, kConcat, kUpper, kStr, kDtos, kSubstr };
  // Looked at while parsing only. Field() alone makes a kNumber or a kDate; each other step gives
  // a text, the default, so a node of these two types is sure to be a field.
  enum Type { kText, kNumber, kDate };
  Kind kind = kLiteral;
  Type type = kText;
  // Fixed when the node is made: a concatenation adds up its two sides, STR takes its width, DTOS
  // is 8.
  size_t length = 0;  // of the value, for a text or a date
  std::string literal;
  size_t offset = 0;  // of a field in the record
  size_t a = 0;
  size_t b = 0;
  size_t start = 0;  // of SUBSTR, from 0
  int decimals = 0;  // of STR
};

namespace {

using Node = KeyExpression::Node;

// The cast matters: bytes of code page 1251 above 0x7F may be negative as char, and std::isalpha
// is undefined for such values.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Whether `name` (upper case) calls the function `full`: the whole name, or
// at least its first four letters.
bool Calls(const std::string& name, std::string_view full) {
  // SUBS, SUBST and SUBSTR all call SUBSTR, SUB does not. STR has only three letters, so it must
  // be given whole. A name longer than `full` fails the comparison.
  return name.size() >= std::min<size_t>(4, full.size()) && full.substr(0, name.size()) == name;
}

// A recursive descent over the expression's text, building the nodes; any
// form it does not know ends it with nothing.
class Parser {
 public:
  Parser(std::string_view text, const std::vector<FieldDescriptor>& fields,
         std::vector<Node>& nodes)
      : text_(text), fields_(fields), nodes_(nodes) {}

  // The whole text must be used up, so "CODE)" gives nothing though CODE alone parses. A number or
  // a date may stand inside a call but not as the key itself.
  std::optional<size_t> Whole() {
    const auto top = Sum();
    Skip();
    if (!top || at_ != text_.size() || nodes_[*top].type != Node::kText) return std::nullopt;
    return top;
  }

 private:
  void Skip() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // Blanks before `c` are passed over even when it is not there; no caller depends on them.
  bool Take(char c) {
    Skip();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Nodes are named by index, not by pointer, because push_back may move them all.
  size_t Add(Node node) {
    nodes_.push_back(std::move(node));
    return nodes_.size() - 1;
  }

  // Joins from the left: A+B+C becomes (A+B)+C. A single term comes back unchanged whatever its
  // type, which is how a number reaches STR and a date reaches DTOS; only `+` insists on texts.
  std::optional<size_t> Sum() {
    auto left = Term();
    while (left && Take('+')) {
      const auto right = Term();
      if (!right || nodes_[*left].type != Node::kText || nodes_[*right].type != Node::kText) {
        return std::nullopt;
      }
      Node node;
      node.kind = Node::kConcat;
      node.length = nodes_[*left].length + nodes_[*right].length;
      node.a = *left;
      node.b = *right;
      left = Add(std::move(node));
    }
    return left;
  }

  // Reads at most four digits, so the value stays within 9999 and cannot overflow. In "12345" the
  // reading stops after 1234, finds the 5 still there and gives nothing. A sign gives nothing
  // either.
  std::optional<int> Integer() {
    Skip();
    int value = 0;
    const size_t from = at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) &&
           at_ - from < 4) {
      value = value * 10 + (text_[at_++] - '0');
    }
    if (at_ == from || (at_ < text_.size() && IsNameChar(text_[at_]))) return std::nullopt;
    return value;
  }

  std::optional<size_t> Term() {
    Skip();
    if (at_ >= text_.size()) return std::nullopt;
    const char c = text_[at_];
    if (c == '"' || c == '\'' || c == '[') {
      const char close = c == '[' ? ']' : c;
      // The text runs to the first closing mark; there is no way to write that mark inside it.
      const size_t end = text_.find(close, at_ + 1);
      if (end == std::string_view::npos) return std::nullopt;
      Node node;
      node.literal = std::string(text_.substr(at_ + 1, end - at_ - 1));
      node.length = node.literal.size();
      at_ = end + 1;
      return Add(std::move(node));
    }
    if (c == '(') {
      ++at_;
      const auto inner = Sum();
      if (!inner || !Take(')')) return std::nullopt;
      // Brackets leave no node of their own, so STR((QTY)) still has the field itself as its
      // operand.
      return inner;
    }
    if (!IsNameStart(c)) return std::nullopt;
    const size_t from = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
    const std::string name = UpperAscii(text_.substr(from, at_ - from));
    // Only the bracket tells a call from a field, so a field named like a function can still be
    // used.
    if (Take('(')) return Call(name);
    return Field(name);
  }

  std::optional<size_t> Field(const std::string& name) {
    // Starts past the record's flag byte. With CODE of 5 bytes and then QTY of 8, CODE is at 1 and
    // QTY at 6. Fields of every type are counted on the way, also those a key cannot use.
    size_t offset = 1;
    for (const FieldDescriptor& field : fields_) {
      if (UpperAscii(field.Name) == name) {
        Node node;
        node.kind = Node::kField;
        node.offset = offset;
        node.length = static_cast<size_t>(field.Length);
        node.decimals = field.Decimals;
        if (field.Type == 'C') {
          node.type = Node::kText;
        } else if (field.Type == 'N' || field.Type == 'F') {
          node.type = Node::kNumber;
        } else if (field.Type == 'D' && field.Length == 8) {
          node.type = Node::kDate;
        } else {
          return std::nullopt;
        }
        return Add(std::move(node));
      }
      offset += static_cast<size_t>(field.Length);
    }
    return std::nullopt;
  }

  std::optional<size_t> Call(const std::string& name) {
    const auto argument = Sum();
    if (!argument) return std::nullopt;
    // This reference holds only until the next Add(). Take() and Integer() move the position and
    // touch no node, so it lasts through the branches below; parsing another argument with Sum()
    // here would break it.
    const Node& of = nodes_[*argument];
    Node node;
    node.a = *argument;
    if (Calls(name, "UPPER") && of.type == Node::kText) {
      node.kind = Node::kUpper;
      node.length = of.length;
    } else if (Calls(name, "DTOS") && of.type == Node::kDate) {
      node.kind = Node::kDtos;
      node.length = 8;
    } else if (Calls(name, "STR") && of.type == Node::kNumber) {
      node.kind = Node::kStr;
      // STR(QTY) alone means ten characters and no decimals; the field's own decimals are not
      // taken over.
      int width = 10;
      if (Take(',')) {
        const auto w = Integer();
        if (!w) return std::nullopt;
        width = *w;
        if (Take(',')) {
          const auto d = Integer();
          if (!d) return std::nullopt;
          node.decimals = *d;
        }
      }
      if (width < 1 || width > kMostKeyLength || node.decimals >= width) return std::nullopt;
      node.length = static_cast<size_t>(width);
    } else if (Calls(name, "SUBSTR") && of.type == Node::kText) {
      node.kind = Node::kSubstr;
      const size_t whole = of.length;
      if (!Take(',')) return std::nullopt;
      const auto start = Integer();
      if (!start || *start < 1) return std::nullopt;
      // Cut to the text it is taken from, so the declared length is what Evaluate() gives.
      // SUBSTR(NAME,3,20) of 10 bytes has start 2 and length 8; a start of 15 becomes 10 and
      // leaves an empty text.
      node.start = std::min(static_cast<size_t>(*start - 1), whole);
      size_t length = whole - node.start;
      if (Take(',')) {
        const auto l = Integer();
        if (!l) return std::nullopt;
        length = std::min(length, static_cast<size_t>(*l));
      }
      node.length = length;
    } else {
      return std::nullopt;
    }
    if (!Take(')')) return std::nullopt;
    return Add(std::move(node));
  }

  std::string_view text_;
  const std::vector<FieldDescriptor>& fields_;
  std::vector<Node>& nodes_;
  size_t at_ = 0;
};

// STR() of the number field `field`: its value rounded half away from zero
// to `decimals` places, right-aligned in `width`; fewer places where the
// number does not fit with them, asterisks where it does not fit at all.
// Worked in decimal digits, as the field holds them. Nothing when the field
// is not a number; blank is zero.
std::optional<std::string> Str(std::string_view field, size_t width, int decimals) {
  size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  bool negative = false;
  // A sign with no digits after it leaves both parts empty, and so counts as zero, like a blank
  // field.
  if (at < field.size() && (field[at] == '-' || field[at] == '+')) negative = field[at++] == '-';
  std::string whole;
  std::string fraction;
  bool point = false;
  for (; at < field.size() && field[at] != ' '; ++at) {
    const char c = field[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? fraction : whole) += c;
    } else {
      return std::nullopt;
    }
  }
  while (at < field.size() && field[at] == ' ') ++at;
  // Only spaces may follow the digits: "12 3" is not a number.
  if (at != field.size()) return std::nullopt;
  // Each pass rounds the field's own digits again, never an already rounded result. 1.45 in width
  // 2 with one decimal does not fit as "1.5" and becomes " 1"; rounding 1.5 once more would give
  // 2.
  for (int places = decimals; places >= 0; --places) {
    std::string digits = whole + fraction;
    const size_t kept = whole.size() + static_cast<size_t>(places);
    // Zeros are added so that a digit exists at `kept`, the first one dropped, which alone decides
    // the rounding.
    digits.resize(std::max(digits.size(), kept + 1), '0');
    const bool up = digits[kept] >= '5';
    digits.resize(kept);
    // The extra zero in front takes the last carry. 9.996 to two places keeps 999, becomes 0999
    // and then 1000, which is split below into 10 and 00.
    digits.insert(digits.begin(), '0');
    for (size_t k = digits.size(); up && k-- > 0;) {
      if (digits[k] == '9') {
        digits[k] = '0';
      } else {
        ++digits[k];
        break;
      }
    }
    std::string integral = digits.substr(0, digits.size() - static_cast<size_t>(places));
    const std::string decimals_text = digits.substr(integral.size());
    // Takes off leading zeros but leaves the last digit: "00" has no other digit, so all but one
    // are erased.
    integral.erase(0, std::min(integral.find_first_not_of('0'), integral.size() - 1));
    std::string text = integral;
    // Appended piece by piece: 32-bit GCC takes a text joined to another
    // for overlapping copies (-Wrestrict).
    if (places > 0) {
      text += '.';
      text += decimals_text;
    }
    // A value rounded to zero loses its minus: -0.4 without decimals is "0".
    if (negative && digits.find_first_not_of('0') != std::string::npos) {
      text.insert(text.begin(), '-');
    }
    if (text.size() <= width) {
      std::string padded(width - text.size(), ' ');
      padded += text;
      return padded;
    }
    // Dropping places never shortens the whole part, so once that does not fit, no later pass can.
    // 1234.5 in width 5 with two decimals fails as 1234.50 and as 1234.5, then fits as " 1235".
    if (integral.size() + (negative ? 1 : 0) > width) break;
  }
  return std::string(width, '*');
}

// Appends the value of node `index` to `out` and leaves what is already there alone. After false,
// `out` may hold part of a value.
bool Evaluate(const std::vector<Node>& nodes, size_t index, std::span<const uint8_t> record,
              std::string& out) {
  const Node& node = nodes[index];
  switch (node.kind) {
    case Node::kLiteral:
      out += node.literal;
      return true;
    case Node::kField:
    case Node::kDtos: {
      // DTOS needs no conversion: the table keeps a date as its eight digits, year first, and
      // these are copied as they are.
      const Node& field = node.kind == Node::kField ? node : nodes[node.a];
      if (field.offset + field.length > record.size()) return false;
      out.append(reinterpret_cast<const char*>(record.data() + field.offset), field.length);
      return true;
    }
    case Node::kConcat:
      return Evaluate(nodes, node.a, record, out) && Evaluate(nodes, node.b, record, out);
    case Node::kUpper: {
      // Only the bytes added from here on are raised; in CODE+UPPER(NAME) the bytes of CODE come
      // earlier and must keep their case.
      const size_t from = out.size();
      if (!Evaluate(nodes, node.a, record, out)) return false;
      for (size_t k = from; k < out.size(); ++k) {
        out[k] = static_cast<char>(UpperCp1251(static_cast<uint8_t>(out[k])));
      }
      return true;
    }
    case Node::kStr: {
      // The operand is read directly as a field, without a recursive call; only a field can be a
      // number.
      const Node& field = nodes[node.a];
      if (field.offset + field.length > record.size()) return false;
      const auto text =
          Str(std::string_view(reinterpret_cast<const char*>(record.data()) + field.offset,
                               field.length),
              node.length, node.decimals);
      if (!text) return false;
      out += *text;
      return true;
    }
    case Node::kSubstr: {
      // The whole text goes into `out`, and all but the part taken comes
      // out again: no text of its own for every record.
      const size_t from = out.size();
      if (!Evaluate(nodes, node.a, record, out)) return false;
      const size_t whole = out.size() - from;
      const size_t start = std::min<size_t>(node.start, whole);
      // The tail goes first, while `start` still counts from the text's beginning. With start 2
      // and length 3, ABCDEFGH is cut to ABCDE and then to CDE.
      out.resize(from + start + std::min<size_t>(node.length, whole - start));
      out.erase(from, start);
      return true;
    }
  }
  return false;
}

}  // namespace

// These are defined here and not in the header because the vector needs the complete Node to
// destroy or move its elements.
KeyExpression::KeyExpression() = default;
KeyExpression::KeyExpression(KeyExpression&&) noexcept = default;
KeyExpression& KeyExpression::operator=(KeyExpression&&) noexcept = default;
KeyExpression::~KeyExpression() = default;

std::optional<KeyExpression> KeyExpression::Compile(std::string_view text,
                                                    const std::vector<FieldDescriptor>& fields) {
  KeyExpression expression;
  Parser parser(text, fields, expression.nodes_);
  const auto top = parser.Whole();
  if (!top) return std::nullopt;
  const size_t length = expression.nodes_[*top].length;
  // An empty text may be part of a key but not all of it.
  if (length == 0 || length > static_cast<size_t>(kMostKeyLength)) return std::nullopt;
  // The top node last, where length() and Evaluate() look for it.
  if (*top != expression.nodes_.size() - 1) return std::nullopt;
  return expression;
}

// Needs at least one node, which Compile() ensures; an object that has been moved from must not be
// asked.
size_t KeyExpression::length() const { return nodes_.back().length; }

std::optional<std::string> KeyExpression::Evaluate(std::span<const uint8_t> record) const {
  std::string key;
  if (!EvaluateInto(record, key)) return std::nullopt;
  return key;
}

bool KeyExpression::EvaluateInto(std::span<const uint8_t> record, std::string& key) const {
  key.clear();
  key.reserve(length());
  // The namespace has to be named, since the member Evaluate() hides the function of the same
  // name.
  return talvik::Evaluate(nodes_, nodes_.size() - 1, record, key);
}

// An expression that compiles is a text. What remains is tried as one field's name: a number field
// is refused by Compile() for its type and gets zero here, while a character field longer than a
// key may be still gets a space. A sum such as QTY+PRICE of two numbers matches no field and stays
// unknown.
KeyPad PadOf(std::string_view expression, const std::vector<FieldDescriptor>& fields) {
  if (KeyExpression::Compile(expression, fields)) return KeyPad{' ', true};
  std::string name = UpperAscii(expression);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  for (const FieldDescriptor& field : fields) {
    if (UpperAscii(field.Name) != name) continue;
    if (field.Type == 'C') return KeyPad{' ', true};
    if (std::string_view("NFDTIBY").find(field.Type) != std::string_view::npos) {
      return KeyPad{0, true};
    }
  }
  return KeyPad{' ', false};
}

ForClause ClassifyFor(std::string_view for_expression) {
  std::string clause = UpperAscii(for_expression);
  // With blanks gone, "NOT DELETED()" and ".not. deleted( )" reduce to the spellings compared
  // below. The whole clause must match, so DELETED() joined to another condition is not followed.
  clause.erase(
      std::remove_if(clause.begin(), clause.end(), [](char c) { return c == ' ' || c == '\t'; }),
      clause.end());
  if (clause.empty()) return ForClause::kEveryRecord;
  if (clause == "DELETED()") return ForClause::kDeletedOnly;
  if (clause == ".NOT.DELETED()" || clause == "!DELETED()" || clause == "NOTDELETED()") {
    return ForClause::kLiveRecords;
  }
  return ForClause::kNotFollowed;
}

// The main letters lie 0x20 above their capitals, as 0xE0 above 0xC0; the others follow no common
// step and are listed one by one. std::toupper would not do, as its result depends on the locale.
// A byte with no capital here comes back unchanged.
uint8_t UpperCp1251(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 0x20);
  if (byte >= 0xE0) return static_cast<uint8_t>(byte - 0x20);  // а..я
  switch (byte) {
    case 0xB8:  // ё
      return 0xA8;
    case 0x90:  // ђ
      return 0x80;
    case 0x83:  // ѓ
      return 0x81;
    case 0x9A:  // љ
      return 0x8A;
    case 0x9C:  // њ
      return 0x8C;
    case 0x9D:  // ќ
      return 0x8D;
    case 0x9E:  // ћ
      return 0x8E;
    case 0x9F:  // џ
      return 0x8F;
    case 0xA2:  // ў
      return 0xA1;
    case 0xBC:  // ј
      return 0xA3;
    case 0xB4:  // ґ
      return 0xA5;
    case 0xBA:  // є
      return 0xAA;
    case 0xBF:  // ї
      return 0xAF;
    case 0xB3:  // і
      return 0xB2;
    case 0xBE:  // ѕ
      return 0xBD;
    default:
      return byte;
  }
}

}  // namespace talvik

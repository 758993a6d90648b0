#pragma once

// Why a table's header cannot be trusted, in words for people and as a key
// for scripts.

#include "engine/dbf_header.h"

namespace talvik::cli {

// "число записей отрицательно", ...; "" for kNone.
const char* HeaderProblemText(HeaderProblem problem);

// "negativeRecordCount", ...; "" for kNone.
const char* HeaderProblemKey(HeaderProblem problem);

// The remark on field descriptors that disagree with the record length of a
// header that is otherwise sound.
inline constexpr const char* kDescriptorRemark = "описания полей не сходятся с размером записи";

}  // namespace talvik::cli

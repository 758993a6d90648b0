#pragma once

// Why a table's header cannot be trusted, as a key for scripts; the words
// for people (HeaderProblemText, kDescriptorRemark) are those of
// workflow/header_problem_text.h.

#include "engine/dbf_header.h"
#include "workflow/header_problem_text.h"

namespace talvik::cli {

// "negativeRecordCount", ...; "" for kNone.
const char* HeaderProblemKey(HeaderProblem problem);

}  // namespace talvik::cli

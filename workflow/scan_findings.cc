/*
 * Joins a scan's findings into one text in a fixed order, taking the lines that name an action
 * from the caller's advice.
 */
#include "workflow/scan_findings.h"

namespace talvik {

SummaryAdvice ButtonAdvice() { return {kHeaderFaultSummary, kFragmentationSummary, kIndexSummary}; }

std::string SummaryText(const ScanFindings& findings, const SummaryAdvice& advice) {
  std::string text;
  if (findings.header_fault) text = advice.header_fault;
  // Appended without add_line, so it starts a new line only because the header advice ends with
  // "\r".
  if (findings.fragmentation) text += advice.fragmentation;
  const auto add_line = [&text](std::string_view line) {
    // No break is added at the start or after the header advice's own "\r", which would leave a
    // blank line.
    if (!text.empty() && text.back() != '\r') text += '\r';
    text += line;
  };
  if (findings.mismatch) add_line(kStructureMismatchSummary);
  if (findings.damage) add_line(kDamageSummary);
  if (findings.faulty_index) add_line(advice.faulty_index);
  if (findings.keys_not_recomputed > 0) {
    add_line(kKeysNotRecomputedSummary + std::to_string(findings.keys_not_recomputed));
  }
  if (findings.near_limit) add_line(kNearSizeLimitSummary);
  if (findings.too_large) add_line(kTooLargeSummary);
  if (findings.unchecked > 0) add_line(kUncheckedSummary + std::to_string(findings.unchecked));
  if (findings.dictionary_unreadable) add_line(kDictionaryUnreadableSummary);
  return text;
}

}  // namespace talvik

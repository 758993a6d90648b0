// check [--json] DIR

#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/header_problem.h"
#include "cli/interrupt.h"
#include "cli/json.h"
#include "cli/scan_summary.h"
#include "cli/session.h"
#include "cli/text.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "text/escaping.h"
#include "workflow/findings_text.h"

namespace talvik::cli {
namespace {

// These words appear both in the text lines and in the JSON, so changing one changes what scripts
// read from either.
const char* MarkName(MarkState mark) {
  switch (mark) {
    case MarkState::kMarked:
      return "marked";
    case MarkState::kGrayed:
      return "grayed";
    case MarkState::kUnmarked:
      break;
  }
  return "unmarked";
}

// Name, mark and deleted count come first in each line, separated by tabs. After them stands at
// most one complaint about header, length or end mark, then one column for each finding.
std::string TableLine(const FileEntry& entry, const TableCheck& measured) {
  std::string line = EscapeControlCharacters(entry.Name) + "\t" + MarkName(entry.Mark) +
                     "\tудалено " + std::to_string(entry.DeletedCount);
  // The order matters: with an untrusted header the expected length means nothing, so it must not
  // be compared. A wrong length in turn hides a missing end mark: a file of 1000 bytes where 1200
  // are expected reports only the two lengths.
  if (!measured.Trusted()) {
    line += std::string("\tзаголовок поврежден: ") + HeaderProblemText(measured.Problem);
  } else if (measured.FileLength != measured.ExpectedLength) {
    line += "\tдлина " + std::to_string(measured.FileLength) + ", ожидается " +
            std::to_string(measured.ExpectedLength);
  } else if (!measured.EndMarkPresent) {
    line += std::string("\t") + kNoEndMarkText;
  }
  for (const std::string& finding : entry.Findings) line += "\t" + finding;
  return line;
}

// "match", "mismatch: ...", "rebuildable", "notRebuildable: ..." or "absent".
std::string DictionaryJson(const DictionaryCheck& check) {
  switch (check.Verdict) {
    case DictionaryVerdict::kMatch:
      return "match";
    case DictionaryVerdict::kMismatch:
      // Cuts the fixed opening of the text and puts the JSON key in its place. This relies on the
      // text starting with exactly that constant; strlen and substr both count bytes, so non-Latin
      // letters do no harm. A text shorter than the constant would make substr throw.
      return "mismatch: " + StructureMismatchText(check).substr(strlen(kStructureMismatchText));
    case DictionaryVerdict::kRebuildable:
      return "rebuildable";
    case DictionaryVerdict::kNotRebuildable:
      return "notRebuildable: " + DictionaryFindingText(check).substr(strlen(kNotRebuildableText));
    case DictionaryVerdict::kAbsent:
      break;
  }
  return "absent";
}

// `kinds` is a set of bits, and one range can hold several: kBadFlag together with kBadDate gives
// "flag" and "date", in the order tested here. Zero gives an empty array.
std::string KindsJson(unsigned kinds) {
  JsonArray json;
  if ((kinds & kBadFlag) != 0) json.Add("flag");
  if ((kinds & kForeignByte) != 0) json.Add("foreignByte");
  if ((kinds & kBadNumber) != 0) json.Add("number");
  if ((kinds & kBadDate) != 0) json.Add("date");
  if ((kinds & kBadLogical) != 0) json.Add("logical");
  return json.str();
}

// The deep check's findings: {"damagedRecords", "ranges": [...],
// "rangesLeftOut", "fieldsChecked"}.
std::string RecordsJson(const RecordScan& scan) {
  JsonArray ranges;
  for (const DamagedRange& range : scan.Ranges) {
    ranges.AddRaw(JsonObject()
                      .Add("firstRecord", range.FirstRecord)
                      .Add("lastRecord", range.LastRecord)
                      .Add("firstByte", range.FirstByte)
                      .Add("endByte", range.EndByte)
                      .AddBool("onBlockBoundaries", range.OnBlockBoundaries())
                      .AddRaw("kinds", KindsJson(range.Kinds))
                      .str());
  }
  return JsonObject()
      .Add("damagedRecords", scan.DamagedRecords)
      .AddRaw("ranges", ranges.str())
      .Add("rangesLeftOut", scan.RangesLeftOut)
      .AddBool("fieldsChecked", scan.FieldsChecked)
      .str();
}

const char* IndexStateName(IndexState state) {
  switch (state) {
    case IndexState::kSound:
      return "sound";
    case IndexState::kDamaged:
      return "damaged";
    case IndexState::kStale:
      return "stale";
    case IndexState::kAbsent:
      break;
  }
  return "absent";
}

// {"verdict", "reason", "keysRecomputed", "keysNotRecomputed"}: the index
// against its table; null when the check did not compare them (a header
// that disagrees with its file).
std::string IndexJson(const FileEntry& entry) {
  if (!entry.Index) return "null";
  const IndexVerdict& index = *entry.Index;
  JsonObject json;
  json.Add("verdict", IndexStateName(index.State));
  // A missing reason is written as null and not as an empty string, so the key is there for each
  // compared index.
  if (index.Reason.empty()) {
    json.AddRaw("reason", "null");
  } else {
    json.Add("reason", index.Reason);
  }
  return json.Add("keysRecomputed", index.KeysRecomputed)
      .Add("keysNotRecomputed", index.KeysNotRecomputed)
      .str();
}

// A table that could not be read gets this short form. The "error" key tells it apart from a
// measured table, which has no such key.
std::string UncheckedJson(const FileEntry& entry) {
  return JsonObject()
      .Add("name", entry.Name)
      .Add("error", entry.CheckError)
      .Add("nameHex", HexBytes(entry.Name))
      .str();
}

// Each measured table gets the same set of keys, with null where a value does not apply, so a
// script need not test whether a key exists.
std::string TableJson(const FileEntry& entry, const TableCheck& measured) {
  JsonObject table;
  table.Add("name", entry.Name)
      .Add("mark", MarkName(entry.Mark))
      .Add("deleted", int64_t{entry.DeletedCount})
      .AddBool("consistent", measured.Consistent())
      .Add("fileLength", measured.FileLength);
  // An untrusted header says nothing about how long the file should be.
  if (measured.Trusted()) {
    table.Add("expectedLength", measured.ExpectedLength);
  } else {
    table.AddRaw("expectedLength", "null");
  }
  // These three are written even when the header is not trusted, so a reader should look at
  // "problem" before using them. The braces let the conversion compile only if it cannot lose a
  // value.
  table.Add("recordCount", int64_t{measured.Header.RecordCount})
      .Add("headerLength", int64_t{measured.Header.HeaderLength})
      .Add("recordLength", int64_t{measured.Header.RecordLength});
  if (measured.Trusted()) {
    table.AddRaw("problem", "null");
  } else {
    table.Add("problem", HeaderProblemKey(measured.Problem));
  }
  // The name's bytes, for a name that is not valid UTF-8 and so reads with
  // U+FFFD above: a script passes them back as TABLE.
  table.AddBool("endMark", measured.EndMarkPresent)
      .AddBool("descriptorsDisagree", measured.DescriptorsDisagree)
      .Add("nameHex", HexBytes(entry.Name))
      .Add("dictionary", DictionaryJson(entry.Dictionary))
      .AddBool("nearSizeLimit", NearSizeLimit(measured))
      .Add("packFrees", PackFrees(entry));
  table.AddRaw("index", IndexJson(entry));
  // Only a deep check looks at the records.
  if (entry.Records) {
    table.AddRaw("records", RecordsJson(*entry.Records));
  } else {
    table.AddRaw("records", "null");
  }
  return table.str();
}

std::string JsonStrings(const std::vector<std::string>& texts) {
  JsonArray json;
  for (const std::string& text : texts) json.Add(text);
  return json.str();
}

}  // namespace

// Runs the scan first, which fills the session's list, then reports the entries in list order and
// gathers the exit code on the way. With --json the tables are collected and written as one object
// at the end; otherwise each line goes out as its table is reached.
int CheckCommand(const Arguments& arguments, Console& console, WorkingState& working) {
  if (const std::string problem = DirectoryProblem(arguments.target); !problem.empty()) {
    console.Err(problem);
    return kExitError;
  }
  Session session(console, working, arguments.target, arguments.json);
  // Must come before ListDbfFiles, which does the scan: set later, the option would miss it.
  session.workflow.SetDeepCheck(arguments.deep);
  // The summary is reported with the tables, on stdout.
  session.port.set_show_warnings(false);
  session.workflow.ListDbfFiles(arguments.target);
  // The progress display is taken down before the first result line is written.
  console.progress().Clear();

  const FileList& list = session.list;
  bool left_to_do = false;
  // Whether the report covers every table: an interrupt cuts it short.
  bool complete = InterruptSignal() == 0;
  JsonArray tables_json;
  for (int i = 0; i < list.Count(); ++i) {
    const FileEntry& entry = list.Entry(i);
    // An entry with an error is settled before `Measured` is looked at; otherwise one without
    // measurements would pass for a table the scan did not reach and turn `complete` false. The
    // exit code learns of it through LastUnchecked below, not through left_to_do.
    if (!entry.CheckError.empty()) {
      if (arguments.json) {
        tables_json.AddRaw(UncheckedJson(entry));
      } else {
        console.Out(UncheckedLine(entry));
      }
      continue;
    }
    // A leftover is reported, but left_to_do stays as it was: it does not count as a table that
    // needs work.
    if (entry.PackLeftover) {
      if (arguments.json) {
        tables_json.AddRaw(JsonObject()
                               .Add("name", entry.Name)
                               .Add("leftover", kPackLeftoverText)
                               .Add("nameHex", HexBytes(entry.Name))
                               .str());
      } else {
        console.Out(EscapeControlCharacters(entry.Name) + "\t" + kPackLeftoverText);
      }
      continue;
    }
    // After an interrupt, the tables the scan did not reach are left out.
    if (!entry.Measured) {
      complete = false;
      continue;
    }
    const TableCheck& state = *entry.Measured;
    // A table past the size limit takes no mark, but is no sound table.
    left_to_do |=
        entry.Mark != MarkState::kUnmarked || state.Problem == HeaderProblem::kTableTooLarge;
    // Neither a repair nor a pack mends these, but the base needs a look.
    left_to_do |= entry.Dictionary.Verdict == DictionaryVerdict::kMismatch ||
                  (entry.Records && entry.Records->Damaged());
    if (arguments.json) {
      tables_json.AddRaw(TableJson(entry, state));
    } else {
      console.Out(TableLine(entry, state));
    }
  }
  // The JSON carries the summary even when it is empty; the text output then leaves out the blank
  // line as well.
  const std::string summary = ScanSummary(session.workflow.LastFindings(), arguments.target);
  if (arguments.json) {
    // Written before the interrupt is looked at below, so an interrupted check still gives a whole
    // JSON object, with "complete" false and the tables it reached.
    console.Out(
        JsonObject()
            .Add("directory", arguments.target)
            .AddRaw("tables", tables_json.str())
            .AddBool("dictionaryFound", session.workflow.LastHadDictionary())
            .AddRaw("dictionaryWarnings", JsonStrings(session.workflow.LastDictionaryWarnings()))
            .Add("summary", summary)
            .AddBool("complete", complete)
            .str());
  } else if (!summary.empty()) {
    console.Out("");
    console.Out(TerminalLines(summary));
  }
  // An empty directory is no error in itself. The note goes to stderr, so that stdout still holds
  // nothing but the JSON object.
  if (list.Count() == 0) {
    console.Err("talvik-cli: " + EscapeControlCharacters(arguments.target) + ": DBF-таблиц нет");
  }
  // The order sets which code wins: an interrupt over an unreadable table, and that over tables
  // left to do. A check stopped by Ctrl+C that also met an unreadable table therefore reports the
  // interrupt.
  if (InterruptSignal() != 0) return ReportInterrupted(console);
  if (session.workflow.LastUnchecked() > 0) return kExitError;
  // No table's structure was compared: the base needs a look.
  left_to_do |= session.workflow.LastDictionaryUnreadable();
  return left_to_do ? kExitLeftToDo : kExitDone;
}

}  // namespace talvik::cli

#include "ui/common/header_info.h"

#include "engine/dbf.h"
#include "engine/error.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::common {

Rgb FileLengthColour(bool consistent) { return consistent ? kNavy : kRed; }

Rgb DeletedCountColour(int32_t deleted) {
  if (deleted <= 0) return kNavy;
  if (deleted <= Workflow::kFragmentationThreshold) return kMaroon;
  return kRed;
}

HeaderFields HeaderFieldsOf(const TableCheck& dbf, bool consistent,
                            std::optional<int32_t> deleted) {
  HeaderFields fields;
  fields.texts = HeaderTexts(dbf, DeletedCountText(deleted));
  // The length is right only when it agrees with a header that can be
  // trusted: a damaged header whose numbers happen to add up is red too.
  fields.file_length_colour = FileLengthColour(consistent);
  fields.deleted_colour = DeletedCountColour(deleted.value_or(0));
  return fields;
}

HeaderFields EmptyHeaderFields() { return {{}, kNavy, kNavy}; }

void ShowNoHeaderInfo(HeaderInfoView& view, const std::string& caption) {
  view.SetCaption(caption);
  view.ShowFields(EmptyHeaderFields());
}

void ShowHeaderInfo(HeaderInfoView& view, const FileList& list, const std::string& path) {
  view.SetCaption(path);
  const int selected = list.SelectedIndex();
  const bool listed = selected >= 0 && selected < list.Count();
  std::optional<int32_t> deleted;
  if (listed && list.Entry(selected).DeletedCounted()) deleted = list.DeletedCount(selected);
  if (listed && selected == list.InHandIndex() && list.Entry(selected).Measured) {
    // A scan or run holds this table open: what the scan measured stands in.
    const TableCheck& measured = *list.Entry(selected).Measured;
    view.ShowFields(HeaderFieldsOf(measured, measured.Consistent(), deleted));
    return;
  }
  TableCheck check;
  try {
    check = CheckHeader(path);
  } catch (const Error&) {
    // Nothing of the last table shown stays under this one's name.
    view.ShowFields(EmptyHeaderFields());
    throw;
  }
  view.ShowFields(HeaderFieldsOf(check, check.Consistent(), deleted));
}

}  // namespace talvik::ui::common

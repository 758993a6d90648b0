/*
 * Runs the dialog windows without a user. SetUp installs a hook for message boxes, which records
 * them, and one for dialogs, which records the confirmation and lets answer_confirm_ answer it;
 * the state's confirm handler leads a workflow run to the same place. The rest drives the list
 * view and buttons with window messages and reads them back the same way. Helpers that touch the
 * file list need MakeWindows first, and rows appear only after a check run.
 */
#include "tests/ui_win32/dialogs_fixture.h"

#include <commctrl.h>

#include "tests/ui_common/sample_base.h"
#include "text/wide_text.h"
#include "ui/win32/application_key.h"
#include "ui/win32/controls.h"
#include "ui/win32/events.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {
namespace {

// SetUp points ApplicationKey here and TearDown deletes the key, so values stored by one test do
// not reach the next.
constexpr const char* kTestKey = "Software\\Grimbol\\talvik-test-dialogs";

POINT Centre(const RECT& rect) {
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Packs a point as mouse messages carry it, x in the low word and y in the high word, in the
// receiving window's client coordinates.
LPARAM PointParam(POINT at) { return MAKELPARAM(at.x, at.y); }

}  // namespace

// The qualifier picks the free function; without it the method would call itself.
void DialogsPort::DispatchPendingEvents() { win32::DispatchPendingEvents(); }

void DialogsPort::ShowWarning(const std::string& text) {
  common::ShowWarningBox(MessageBoxes(), text);
}

void DialogsPort::ShowMessage(const std::string& text) {
  common::ShowPlainBox(MessageBoxes(), text);
}

void ShowActive(HWND dialog) {
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  SetActiveWindow(dialog);
}

int Press(TfConfirm& dialog, TfConfirm::Button button) {
  ShowActive(dialog.hwnd());
  SetFocus(dialog.ButtonOf(button));
  SendMessageW(dialog.ButtonOf(button), BM_CLICK, 0, 0);
  return dialog.result();
}

void DialogKey(HWND dialog, WPARAM key) {
  MSG message{};
  // GetFocus is null when no window of this thread has the focus; the dialog itself then takes the
  // key.
  message.hwnd = GetFocus() != nullptr ? GetFocus() : dialog;
  message.message = WM_KEYDOWN;
  message.wParam = key;
  message.lParam = 1;
  // IsDialogMessageW dispatches a message that it handles, so only a refused one is translated and
  // dispatched here. Doing both would deliver the key twice.
  if (!IsDialogMessageW(dialog, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  message.message = WM_KEYUP;
  message.lParam = static_cast<LPARAM>(0xC0000001u);
  if (!IsDialogMessageW(dialog, &message)) DispatchMessageW(&message);
}

void DialogsTest::SetUp() {
  ApplicationKey().set_key_path(kTestKey);
  // This flag is static and outlives a test, so each one starts by resetting it.
  common::ModalGate::SetMainWindowClosed(false);
  answer_confirm_ = [](TfConfirm& dialog) { return Press(dialog, TfConfirm::kContinue); };
  // Besides the box, the port's busy and tray flags are noted as they stand at this moment, which
  // lets a test check the state in which a box came up.
  Modal::SetBoxHook([this](const common::Box& box) {
    seen_.push_back(Seen{false, box, port_.busy, port_.tray_animated});
  });
  Modal::SetHook([this](HWND dialog) {
    // Any other dialog fails the test, but a number is still returned so that the run goes on
    // without waiting for a user.
    if (confirm_ == nullptr || dialog != confirm_->hwnd()) {
      ADD_FAILURE() << "an unexpected dialog";
      return 2;
    }
    seen_.push_back(Seen{true, {}, port_.busy, port_.tray_animated});
    const int result = answer_confirm_(*confirm_);
    // The hook stands in for the modal loop, so the window is hidden here once it has been
    // answered.
    ShowWindow(dialog, SW_HIDE);
    return result;
  });
  // confirm_ is looked up when the question comes, not now: MakeWindows or a test may set it
  // later. With no dialog the answer is to cancel.
  state_.SetConfirmHandler(
      [this] { return confirm_ != nullptr ? confirm_->Ask() : ConfirmAnswer::kCancel; });
}

// Undoes the links before the objects they lead to. The port drops its pointer before the file
// list goes, and the file list goes before the header window attached to it. The hooks capture
// this fixture and would dangle in the next test if left installed.
void DialogsTest::TearDown() {
  state_.SetConfirmHandler(nullptr);
  port_.file_list = nullptr;
  file_list_.reset();
  header_.reset();
  confirm_.reset();
  Modal::SetHook({});
  Modal::SetBoxHook({});
  // The results are not checked, since a test that stored nothing may leave no key to delete.
  RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(kTestKey).c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, Utf8ToWide(kTestKey).c_str());
}

void DialogsTest::MakeWindows() {
  file_list_ = std::make_unique<TfFileList>(list_, workflow_);
  header_ = std::make_unique<TfHeaderInfo>(list_);
  confirm_ = std::make_unique<TfConfirm>(state_);
  // Only a raw pointer is handed over, as with the port below; the fixture keeps ownership of the
  // windows.
  file_list_->AttachHeaderInfo(header_.get());
  port_.file_list = file_list_.get();
}

void DialogsTest::MakeBase() {
  common::cases::WriteSampleBase([this](const char* name) { return InBase(name); });
}

std::vector<Seen> DialogsTest::SeenOfKind(bool confirm) const {
  std::vector<Seen> found;
  for (const Seen& seen : seen_) {
    if (seen.is_confirm == confirm) found.push_back(seen);
  }
  return found;
}

std::vector<std::string> ListViewRowNames(HWND view) {
  std::vector<std::string> names;
  const int count = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    wchar_t text[MAX_PATH] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    names.push_back(WideToUtf8(text));
  }
  return names;
}

std::vector<int> ListViewCheckImages(HWND view) {
  std::vector<int> images;
  const int count = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    const auto state = static_cast<UINT>(
        SendMessageW(view, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    // The state image index sits in bits 12 to 15 and counts from 1, so 0x2000 gives 2 and then
    // image 1. A row without a check image gives -1.
    images.push_back(static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1);
  }
  return images;
}

std::vector<std::string> DialogsTest::RowNames() const {
  return ListViewRowNames(file_list_->TableList());
}

std::vector<int> DialogsTest::CheckImages() const {
  return ListViewCheckImages(file_list_->TableList());
}

int DialogsTest::SelectedRow() const {
  // Starting from -1 makes the search include row 0; the answer is -1 when nothing is selected.
  return static_cast<int>(SendMessageW(file_list_->TableList(), LVM_GETNEXTITEM,
                                       static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int DialogsTest::RowOf(const std::string& name) const {
  const std::vector<std::string> names = RowNames();
  for (size_t row = 0; row < names.size(); ++row) {
    // Exact comparison, so the case of a file name matters: "C.Dbf" is not "C.DBF".
    if (names[row] == name) return static_cast<int>(row);
  }
  ADD_FAILURE() << name << " is not listed";
  return -1;
}

void DialogsTest::SelectRow(const std::string& name) {
  LVITEMW item{};
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  // Only the bits named in the mask change; the row's check image lies in other state bits and
  // stays as it is.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(file_list_->TableList(), LVM_SETITEMSTATE, static_cast<WPARAM>(RowOf(name)),
               reinterpret_cast<LPARAM>(&item));
}

void DialogsTest::ClickCheckImage(const std::string& name) {
  HWND view = file_list_->TableList();
  const int row = RowOf(name);
  RECT bounds{};
  // The list view reads the wanted part of the row from `left` and then overwrites the whole RECT
  // with the answer.
  bounds.left = LVIR_BOUNDS;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
  // The check image: where the list view's own hit test finds it.
  for (int x = bounds.left; x < bounds.left + 40; ++x) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, (bounds.top + bounds.bottom) / 2};
    if (SendMessageW(view, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row &&
        (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
      SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(hit.pt));
      SendMessageW(view, WM_LBUTTONUP, 0, PointParam(hit.pt));
      return;
    }
  }
  // Reached when none of the 40 pixels from the row's left edge, at its middle height, hit the
  // image.
  ADD_FAILURE() << "no check image found for " << name;
}

void DialogsTest::ClickName(const std::string& name) {
  HWND view = file_list_->TableList();
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(RowOf(name)),
               reinterpret_cast<LPARAM>(&label));
  // The release waits in the queue: the list view watches for it while it
  // tells a click from a drag.
  PostMessageW(view, WM_LBUTTONUP, 0, PointParam(Centre(label)));
  SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(Centre(label)));
  // Handles what the press left in the queue, so that nothing of this click reaches a later step.
  DispatchPendingEvents();
}

void DialogsTest::DoubleClickName(const std::string& name) {
  HWND view = file_list_->TableList();
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(RowOf(name)),
               reinterpret_cast<LPARAM>(&label));
  // Sends the double-click message directly, without the press and release of a first click.
  SendMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(Centre(label)));
  SendMessageW(view, WM_LBUTTONUP, 0, PointParam(Centre(label)));
}

// Sends a real press and release at the button's centre, in its own client coordinates, where
// other tests use BM_CLICK.
void DialogsTest::Click(common::FileListButton button) {
  HWND pressed = file_list_->Button(button);
  RECT area{};
  GetClientRect(pressed, &area);
  SendMessageW(pressed, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(Centre(area)));
  SendMessageW(pressed, WM_LBUTTONUP, 0, PointParam(Centre(area)));
}

std::string DialogsTest::HeaderButtonCaption() const {
  return Text(file_list_->Button(common::FileListButton::kHeader));
}

}  // namespace talvik::ui::win32

#include "ui/win32/modal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

class ModalTest : public testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, Instance(), nullptr);
    dialog_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION, 0, 0, 200, 100, owner_,
                              nullptr, Instance(), nullptr);
  }
  void TearDown() override {
    Modal::SetHook({});
    Modal::SetBoxHook({});
    common::ModalGate::SetMainWindowClosed(false);
    DestroyWindow(dialog_);
    DestroyWindow(owner_);
  }

  HWND owner_ = nullptr;
  HWND dialog_ = nullptr;
};

TEST_F(ModalTest, LoopRunsUntilTheDialogEndsItAndGivesTheOwnerBack) {
  // The answer arrives as a message while the loop runs, as a click would.
  SetTimer(dialog_, 1, 10, [](HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    EXPECT_TRUE(Modal::Running(window));
    EXPECT_FALSE(IsWindowEnabled(GetWindow(window, GW_OWNER)));
    Modal::End(window, 7);
  });
  EXPECT_EQ(Modal::Run(dialog_, 2), 7);
  EXPECT_FALSE(Modal::Running(dialog_));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_FALSE(IsWindowVisible(dialog_));
}

// While a dialog or a box is up, every other window of the program takes no
// input, not only the dialog's owner; a window disabled before stays so.
TEST_F(ModalTest, EveryOtherWindowIsDisabledWhileADialogOrBoxIsUp) {
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                               nullptr, Instance(), nullptr);
  HWND off = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, Instance(), nullptr);
  EnableWindow(off, FALSE);
  std::vector<bool> enabled_while_up;
  const auto record = [&] {
    for (HWND window : {owner_, other, off, dialog_}) {
      enabled_while_up.push_back(IsWindowEnabled(window) != FALSE);
    }
  };
  Modal::SetHook([&](HWND) {
    record();
    return 1;
  });
  Modal::SetBoxHook([&](const common::Box&) { record(); });

  EXPECT_EQ(Modal::Run(dialog_, 2), 1);
  MessageBoxes().ShowBox({"Talvik", common::BoxIcon::kNone, "Переиндексируйте базу данных."});
  // Owner, other, the one disabled before, the dialog: while the dialog
  // is up, then while the box is (the hidden dialog is a window too).
  EXPECT_EQ(enabled_while_up,
            (std::vector<bool>{false, false, false, true, false, false, false, false}));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(IsWindowEnabled(other));
  EXPECT_FALSE(IsWindowEnabled(off));
  EXPECT_TRUE(IsWindowEnabled(dialog_));
  DestroyWindow(off);
  DestroyWindow(other);
}

TEST_F(ModalTest, ClosedMainWindowAnswersCancelWithoutShowing) {
  bool hooked = false;
  Modal::SetHook([&](HWND) {
    hooked = true;
    return 1;
  });
  common::ModalGate::SetMainWindowClosed(true);
  EXPECT_EQ(Modal::Run(dialog_, 2), 2);
  EXPECT_FALSE(hooked);
}

TEST_F(ModalTest, HandlerFailureReachesTheErrorBoxOnce) {
  std::vector<common::Box> boxes;
  Modal::SetBoxHook([&](const common::Box& box) { boxes.push_back(box); });
  RunHandler([] { throw std::runtime_error("D:\\База\\SC1.DBF: Disk read error"); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, common::BoxIcon::kError);
  EXPECT_EQ(boxes[0].text, "D:\\База\\SC1.DBF: Disk read error.");
  EXPECT_EQ(boxes[0].caption, "Talvik_ui_win32_tests");
}

}  // namespace
}  // namespace talvik::ui::win32

// How handlers end and what the boxes look like: the failure messages, the
// error box's title and period, and the modal gate after the main window
// closed.

#include "ui/common/handlers.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "engine/error.h"
#include "tests/ui_common/fakes.h"

namespace talvik::ui::common {
namespace {

// An empty optional means the handler succeeded. The text for bad_alloc is fixed, because its
// what() differs between standard libraries, and the thrown int is not a std::exception, so it
// needs a catch of its own.
TEST(HandlersTest, FailureOfAHandlerIsItsMessage) {
  const std::pair<std::function<void()>, std::optional<std::string>> cases[] = {
      {[] {}, std::nullopt},
      {[] { throw Error("Cannot open file /b/A.DBF"); }, "Cannot open file /b/A.DBF"},
      {[] { throw std::runtime_error("other"); }, "other"},
      {[] { throw std::bad_alloc(); }, "Out of memory"},
      {[] { throw 42; }, "Unknown error"},
  };
  for (const auto& [handler, failure] : cases) EXPECT_EQ(FailureOf(handler), failure);
}

TEST(HandlersTest, RunHandlerShowsAFailureInTheErrorBox) {
  RecordedBoxes boxes;
  bool ran = false;
  RunHandler(boxes, [&ran] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(boxes.shown.empty());

  RunHandler(boxes, [] { throw Error("Cannot open file /b/A.DBF"); });
  ASSERT_EQ(boxes.shown.size(), 1u);
  // The closing period is added by the error box; the thrown message has none.
  EXPECT_EQ(boxes.shown[0], (Box{"Talvik", BoxIcon::kError, "Cannot open file /b/A.DBF."}));
}

TEST(HandlersTest, AFailingErrorBoxEndsTheHandlerQuietly) {
  // The override throws while the first failure is being reported, and that second exception must
  // not leave RunHandler.
  class FailingBoxes : public RecordedBoxes {
    void ShowBox(const Box&) override { throw Error("no box"); }
  } boxes;
  EXPECT_NO_THROW(RunHandler(boxes, [] { throw Error("first"); }));
}

// A lone "\r" and a "\r\n" pair each become one "\n". The warning text gets no period, unlike the
// error text.
TEST(HandlersTest, BoxesOfTheProgram) {
  RecordedBoxes boxes;
  ShowWarningBox(boxes, "Обнаружены файлы\rНажмите\r\nкнопку");
  ShowPlainBox(boxes, "Переиндексируйте базу данных.");
  ShowErrorBox(boxes, "I/O error 5");
  const Box expected[] = {
      {"Warning", BoxIcon::kWarning, "Обнаружены файлы\nНажмите\nкнопку"},
      {"Talvik", BoxIcon::kNone, "Переиндексируйте базу данных."},
      {"Talvik", BoxIcon::kError, "I/O error 5."},
  };
  EXPECT_EQ(boxes.shown, std::vector<Box>(std::begin(expected), std::end(expected)));
}

TEST(HandlersTest, AfterTheMainWindowClosedDialogsAnswerCancelAtOnce) {
  int shown = 0;
  const auto show = [&shown] {
    ++shown;
    return 1;
  };
  // The gate's state is static and outlives a test, so it is set here first and put back to open
  // at the end.
  ModalGate::SetMainWindowClosed(false);
  EXPECT_EQ(ModalGate::Run(show, 2), 1);
  ModalGate::SetMainWindowClosed(true);
  EXPECT_TRUE(ModalGate::MainWindowClosed());
  // The second argument comes back as the answer and show is not called, so the count stays at 1.
  EXPECT_EQ(ModalGate::Run(show, 2), 2);
  EXPECT_EQ(shown, 1);
  ModalGate::SetMainWindowClosed(false);
}

}  // namespace
}  // namespace talvik::ui::common

// The scenarios both ports share (tests/ui_scenarios), run here over the
// Qt program offscreen: the driver reads and drives the real widgets.

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "tests/ui_qt/ui_fixture.h"
#include "tests/ui_scenarios/check_run_scenarios.h"
#include "tests/ui_scenarios/log_window_scenarios.h"
#include "tests/ui_scenarios/program_driver.h"
#include "ui/qt/application_key.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/main_window.h"

namespace talvik::ui::qt {
namespace {

using scenarios::BoxShown;
using scenarios::Row;
using scenarios::Window;

// Lets scenarios written without any Qt type run against the live widgets. QtScenarioDriver joins
// the fixture, which owns the program, with the driver interface the scenarios call. It passes
// actions on to the widgets and turns what they show into plain strings, rectangles and enums,
// with IconOf and MarkOf for icons and check states. StartProgram has to come before the calls
// that reach through program_. The instantiations at the end run both suites with this driver.
common::BoxIcon IconOf(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Warning:
      return common::BoxIcon::kWarning;
    case QMessageBox::Critical:
      return common::BoxIcon::kError;
    default:
      return common::BoxIcon::kNone;
  }
}

// Partially checked is how the view shows a Grayed entry. A value outside the three cases also
// ends as Unmarked.
MarkState MarkOf(Qt::CheckState state) {
  switch (state) {
    case Qt::Checked:
      return MarkState::kMarked;
    case Qt::PartiallyChecked:
      return MarkState::kGrayed;
    case Qt::Unchecked:
      break;
  }
  return MarkState::kUnmarked;
}

// Every query lets pending events run first, as the user's eye would.
class QtScenarioDriver : public UiTest, public scenarios::ProgramDriver {
 public:
  // The qualified name picks the fixture's function; without it the call would come back to this
  // override. The same holds for the other forwarders to UiTest.
  void StartProgram() override { UiTest::StartProgram(); }
  WorkingState& State() override { return UiTest::State(); }
  FileList& Files() override { return program_->file_list(); }
  Workflow& Flow() override { return program_->workflow(); }
  void MakeBase() override { UiTest::MakeBase(); }
  std::string BasePath() const override { return UiTest::BasePath(); }
  void CheckBase() override { UiTest::CheckBase(); }

  // The optional keeps a value that is missing apart from one that is stored empty.
  std::optional<std::string> Stored(const std::string& section, const std::string& name) override {
    return ApplicationKey::Store().Read(section, name);
  }

  bool IsVisible(Window window) override { return Settled(window).isVisible(); }
  bool IsActive(Window window) override { return QApplication::activeWindow() == &Settled(window); }
  void Activate(Window window) override {
    WidgetOf(window).activateWindow();
    // Runs the events the action caused, so that the next query sees their effect.
    QApplication::processEvents();
  }
  std::string Caption(Window window) override {
    return Settled(window).windowTitle().toStdString();
  }
  common::Rect Place(Window window) override {
    // geometry() leaves the window frame out, and so does setGeometry in MoveTo. A place set there
    // can be compared directly with the one read here.
    const QRect place = Settled(window).geometry();
    return {place.x(), place.y(), place.width(), place.height()};
  }
  void MoveTo(Window window, const common::Rect& place) override {
    WidgetOf(window).setGeometry(place.left, place.top, place.width, place.height);
    QApplication::processEvents();
  }
  void Close(Window window) override {
    // close() sends the close event, as the close box does; hiding the window would skip whatever
    // hangs on that event.
    WidgetOf(window).close();
    QApplication::processEvents();
  }

  std::vector<std::string> LogLines() override {
    std::vector<std::string> lines;
    for (const QString& line : program_->log_window().Lines()) lines.push_back(line.toStdString());
    return lines;
  }
  // Counts lines as drawn, wrapping included, where LogLines gives the log's own lines: one block
  // wrapped onto three rows and one on a single row make 4.
  int LogScreenLines() override {
    // Wrapping follows the window's width, so a resize has to be worked off before the layouts are
    // read.
    QApplication::processEvents();
    int lines = 0;
    const QTextDocument& text = *program_->log_window().LogText().document();
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
      lines += block.layout()->lineCount();
    }
    return lines;
  }
  void ScrollLogToTop() override {
    program_->log_window().LogText().verticalScrollBar()->setValue(0);
    QApplication::processEvents();
  }
  bool LogShowsItsLastLine() override {
    QApplication::processEvents();
    QPlainTextEdit& text = program_->log_window().LogText();
    const QScrollBar& bar = *text.verticalScrollBar();
    // A separate cursor on the same document finds the end without moving the one in the widget.
    QTextCursor end(text.document());
    end.movePosition(QTextCursor::End);
    // The scroll bar at its end is not enough: the middle of the cursor's place at the end of the
    // text must also lie inside the viewport. With a short log the bar's maximum is 0 and the
    // first half holds by itself.
    return bar.value() == bar.maximum() &&
           text.viewport()->rect().contains(text.cursorRect(end).center());
  }

  std::vector<Row> FileRows() override {
    QApplication::processEvents();
    std::vector<Row> rows;
    const QAbstractItemModel& model = *program_->file_list_window().TableList().model();
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row, 0);
      // Asks the model for the roles the view draws from, so the rows are as displayed. A row
      // without a check state would read as 0, which is Qt::Unchecked.
      rows.push_back({index.data(Qt::DisplayRole).toString().toStdString(),
                      MarkOf(static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt()))});
    }
    return rows;
  }

  std::vector<BoxShown> Boxes() override {
    std::vector<BoxShown> shown;
    for (const BoxSeen& seen : boxes_) {
      // The tray and cursor states are the ones recorded with the box, while TrayAnimated and
      // BusyCursorShown give the present ones.
      shown.push_back({seen.is_confirm,
                       {seen.title.toStdString(), IconOf(seen.icon), seen.text.toStdString()},
                       seen.tray_animated,
                       seen.busy_cursor});
    }
    return shown;
  }
  bool TrayAnimated() override { return program_->main_window().Tray().Animated(); }
  // Qt returns null when no override cursor is set, so an override of any shape counts as busy.
  bool BusyCursorShown() override { return QApplication::overrideCursor() != nullptr; }

 private:
  QWidget& WidgetOf(Window window) {
    switch (window) {
      case Window::kMain:
        return program_->main_window();
      case Window::kLog:
        return program_->log_window();
      case Window::kFileList:
        break;
    }
    return program_->file_list_window();
  }
  // For queries: events first, then the widget. The actions use WidgetOf and run the events
  // afterwards.
  QWidget& Settled(Window window) {
    QApplication::processEvents();
    return WidgetOf(window);
  }
};

}  // namespace
}  // namespace talvik::ui::qt

namespace talvik::ui::scenarios {

// Stands in the namespace of the suites, where GoogleTest requires it. The prefix Qt keeps these
// test names apart from those of another driver.
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, LogWindowScenarios, qt::QtScenarioDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, CheckRunScenarios, qt::QtScenarioDriver);

}  // namespace talvik::ui::scenarios

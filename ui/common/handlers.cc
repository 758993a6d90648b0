/*
 * Runs window handlers so that what they throw ends up in a message box, and keeps the flag that
 * stops modal windows once the main window has closed. RunHandler gets the failure's text from
 * FailureOf and passes it to ShowErrorBox, which builds the box and hands it to the port. Nothing
 * on that path asks ModalGate, so the port's ShowBox has to do it.
 */
#include "ui/common/handlers.h"

#include <exception>
#include <new>

#include "engine/error.h"
#include "text/utf8_text.h"
#include "ui/common/app_info.h"

namespace talvik::ui::common {
namespace {

bool g_main_window_closed = false;

}  // namespace

Box WarningBox(const std::string& text) {
  return {"Warning", BoxIcon::kWarning, WithLineBreaks(text, "\n")};
}

Box PlainBox(const std::string& application_title, const std::string& text) {
  return {application_title, BoxIcon::kNone, WithLineBreaks(text, "\n")};
}

Box ErrorBox(const std::string& application_title, const std::string& message) {
  return {application_title, BoxIcon::kError, WithFinalPeriod(message)};
}

void ShowWarningBox(MessageBoxPort& boxes, const std::string& text) {
  boxes.ShowBox(WarningBox(text));
}

void ShowPlainBox(MessageBoxPort& boxes, const std::string& text) {
  boxes.ShowBox(PlainBox(ApplicationTitleFor(boxes.ExecutableName()), text));
}

void ShowErrorBox(MessageBoxPort& boxes, const std::string& message) {
  boxes.ShowBox(ErrorBox(ApplicationTitleFor(boxes.ExecutableName()), message));
}

std::optional<std::string> FailureOf(const std::function<void()>& handler) {
  try {
    handler();
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it and return the
    // library's own text.
    return "Out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

void RunHandler(MessageBoxPort& boxes, const std::function<void()>& handler) {
  const std::optional<std::string> failure = FailureOf(handler);
  if (!failure) return;
  try {
    ShowErrorBox(boxes, *failure);
  } catch (...) {
    // Nothing more can be told to the user; the handler has ended.
  }
}

void ModalGate::SetMainWindowClosed(bool closed) { g_main_window_closed = closed; }

bool ModalGate::MainWindowClosed() { return g_main_window_closed; }

int ModalGate::Run(const std::function<int()>& show, int cancel_result) {
  // After the close `show` is not called at all, so its side effects do not happen either.
  return g_main_window_closed ? cancel_result : show();
}

}  // namespace talvik::ui::common

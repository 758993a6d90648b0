#pragma once

// The placement of one window in a section of ApplicationKey: restored
// every time the window is shown (when the screen's pixels per inch match
// the stored ones), saved when the window is closed and, as the program
// ends, for a window not saved since it was last shown. A window never
// shown writes nothing.
//
// Values of the section, every one a string:
//   "Flags"          "0"
//   "ShowCmd"        "1" normal, "2" minimised, "3" maximised
//   "PixelsPerInch"  the screen's logical dots per inch
//   "MinMaxPos"      "-1,-1,-1,-1" (no separate minimised/maximised places here)
//   "NormPos"        left,top,right,bottom of the window's normal client
//                    rectangle (right and bottom exclusive)
//   "MinMaxPos(WxH)", "NormPos(WxH)"  the same again, W x H the screen size
//   "Visible"        "1" saved as the program ended, "0" saved on close

#include <QString>
#include <functional>

class QWidget;

namespace talvik::ui {

class FormPlacement {
 public:
  enum class Sizing { kSizeable, kFixed };

  FormPlacement(QWidget& window, QString section, Sizing sizing);
  FormPlacement(const FormPlacement&) = delete;
  FormPlacement& operator=(const FormPlacement&) = delete;

  const QString& section() const { return section_; }

  // Runs after a restore and after a save (the main window's handlers).
  // They may throw talvik::Error; so may Save (a value that cannot be
  // written). The window shows the error and goes on.
  std::function<void()> OnRestorePlacement;
  std::function<void()> OnSavePlacement;

  // The window is about to become visible.
  void Restore();
  // The user closed the window.
  void SaveOnClose();
  // The program ends.
  void SaveAtProgramEnd();

  // True once a stored place was applied; until then the window keeps its
  // designed size and position.
  bool restored() const { return restored_; }

 private:
  void Save(bool visible);

  QWidget& window_;
  QString section_;
  Sizing sizing_;
  bool shown_since_save_ = false;
  bool restored_ = false;
};

}  // namespace talvik::ui

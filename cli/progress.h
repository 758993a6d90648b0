#pragma once

// The one-line progress display on stderr: "Таблица 3 из 9: SC12.DBF  1.5 МБ
// из 4.0 МБ". Drawn only when stderr is a terminal, at most about six times a
// second, and cleared with "\r" before anything else is written there.

#include <chrono>
#include <cstdint>
#include <string>

namespace talvik::cli {

class Progress {
 public:
  explicit Progress(bool enabled) : enabled_(enabled) {}
  ~Progress() { Clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool enabled() const { return enabled_; }

  // A scan or run takes table `index` (0-based) of `count`.
  void StartTable(int index, int count, const std::string& path);
  // Bytes of the table in hand done so far, out of `total`.
  void Bytes(int64_t done, int64_t total);
  // A task other than a table (the copy of the base) shows as "TITLE  1.5 МБ
  // из 4.0 МБ" until it ends; then the table in hand shows again.
  void StartTask(const std::string& title);
  void EndTask();
  // Removes the line, if one is shown.
  void Clear();

 private:
  void Draw();

  bool enabled_;
  int index_ = 0;
  int count_ = 0;
  std::string name_;
  std::string task_;  // the task shown instead of the table; empty: none
  int64_t done_ = -1;
  int64_t total_ = 0;
  size_t shown_characters_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
  bool drawn_once_ = false;
};

}  // namespace talvik::cli

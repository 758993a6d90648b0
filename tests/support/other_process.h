#pragma once

#include <string>

namespace talvik::testing {

// Another program holding a file: a child process that opens `path` and,
// by `how`, locks it, then waits until this object goes away, or, with
// `let_go_after_ms` of zero or more, closes the file after that long (a
// file indexer or a scanner that reads a table for a moment).
//
// On Windows the share mode is the lock. Both locks open the file for
// reading and writing with share mode 0; kOpenOnly opens it for reading,
// sharing reading and writing, which on Windows still keeps every open for
// exclusive use out; kOpenSharingDelete shares its deletion as well (a
// deletion then succeeds, but the file stays until it is closed). POSIX
// opens the file for both alike.
class OtherProcess {
 public:
  enum class Hold { kFcntlWriteLock, kFlock, kOpenOnly, kOpenSharingDelete };
  OtherProcess(const std::string& path, Hold how, int let_go_after_ms = -1);
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

 private:
#ifdef _WIN32
  void* process_ = nullptr;  // the child's process handle
  void* release_ = nullptr;  // our end of its standard input: closing it lets it go
#else
  int pid_ = -1;
#endif
};

#ifdef _WIN32
// Another program adding a record to the table at `path`, as the 7.x
// platform does: started at once, it opens the table again and again
// (reading and writing, sharing everything) for up to `limit_ms`, and once
// it has it appends one record of 'A's, writes the end mark and raises the
// count.
class RecordAppender {
 public:
  RecordAppender(const std::string& path, int limit_ms);
  ~RecordAppender();
  RecordAppender(const RecordAppender&) = delete;
  RecordAppender& operator=(const RecordAppender&) = delete;

  // Waits for it to end: true when it appended its record.
  bool Appended();

 private:
  void* process_ = nullptr;
  void* release_ = nullptr;
};
#endif

}  // namespace talvik::testing

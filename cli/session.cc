#include "cli/session.h"

#include <dirent.h>

#include <cerrno>

#include "engine/working_state.h"

namespace talvik::cli {

Session::Session(Console& console) : port(console), workflow(list, port) {
  WorkingState& ws = WorkingState::Instance();
  log_token_ = ws.AddLogListener([&console](const std::string& line) { console.Out(line); });
  if (console.progress().enabled()) {
    ws.SetProgressListener(
        [&console](int64_t done, int64_t total) { console.progress().Bytes(done, total); });
  }
}

Session::~Session() {
  WorkingState& ws = WorkingState::Instance();
  ws.RemoveLogListener(log_token_);
  ws.SetProgressListener(nullptr);
}

std::string DirectoryProblem(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir != nullptr) {
    ::closedir(dir);
    return {};
  }
  const int code = errno;
  std::string why;
  switch (code) {
    case ENOENT:
      why = "каталог не найден";
      break;
    case ENOTDIR:
      why = "это не каталог";
      break;
    case EACCES:
      why = "нет доступа к каталогу";
      break;
    default:
      why = "каталог не открывается (ошибка " + std::to_string(code) + ")";
      break;
  }
  return "talvik-cli: " + directory + ": " + why;
}

}  // namespace talvik::cli

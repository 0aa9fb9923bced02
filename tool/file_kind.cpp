#include "tool/file_kind.h"

#include <sys/stat.h>

namespace {

struct FileKind {
  mode_t type;  // the S_IFMT bits
  const char* name;
};

constexpr FileKind kKinds[] = {
    {S_IFDIR, "a directory"},    {S_IFIFO, "a FIFO"},    {S_IFCHR, "a character device"},
    {S_IFBLK, "a block device"}, {S_IFSOCK, "a socket"},
};

}  // namespace

const char* irregular_file_kind(const std::string& path) {
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) return nullptr;
  for (const FileKind& kind : kKinds) {
    if ((facts.st_mode & S_IFMT) == kind.type) return kind.name;
  }
  return nullptr;
}

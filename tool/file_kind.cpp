/*
 * Matches the type bits of a path's mode against a small table of names, where a regular file has
 * no row; stat follows a symbolic link, lstat does not.
 */
#include "tool/file_kind.h"

#include <sys/stat.h>

namespace {

struct FileKind {
  mode_t type;  // the S_IFMT bits
  const char* name;
};

constexpr FileKind kKinds[] = {
    {S_IFDIR, "a directory"},    {S_IFIFO, "a FIFO"},    {S_IFCHR, "a character device"},
    {S_IFBLK, "a block device"}, {S_IFSOCK, "a socket"}, {S_IFLNK, "a symbolic link"},
};

const char* kind_of(const struct stat& facts) {
  for (const FileKind& kind : kKinds) {
    // Compared whole under S_IFMT, not as flags, because the types share bits.
    if ((facts.st_mode & S_IFMT) == kind.type) return kind.name;
  }
  return nullptr;
}

}  // namespace

const char* irregular_file_kind(const std::string& path) {
  struct stat facts {};
  return stat(path.c_str(), &facts) == 0 ? kind_of(facts) : nullptr;
}

const char* irregular_entry_kind(const std::string& path) {
  struct stat facts {};
  return lstat(path.c_str(), &facts) == 0 ? kind_of(facts) : nullptr;
}

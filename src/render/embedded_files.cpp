/*
 * Looks up a compiled-in file by exact path with a linear scan; the first match wins.
 */
#include "render/embedded_files.h"

namespace plumora::embedded {

std::optional<File> findFile(std::span<const File> files, std::string_view path) {
  for (const File& file : files) {
    if (file.path == path) return file;
  }
  return std::nullopt;
}

}  // namespace plumora::embedded

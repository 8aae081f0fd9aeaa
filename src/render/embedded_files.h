#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace plumora::embedded {

// A file compiled into the program (cmake/EmbedFiles.cmake writes the tables).
struct File {
  std::string_view path;
  std::string_view contentType;
  std::string_view bytes;
};

// The Mustache templates of the screen regions, by name ("participant_top").
std::span<const File> templateFiles();

// The file of a table whose path is exactly `path`.
std::optional<File> findFile(std::span<const File> files, std::string_view path);

}  // namespace plumora::embedded

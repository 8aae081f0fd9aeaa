#pragma once

#include <span>

#include "render/embedded_files.h"

namespace plumora::embedded {

// The phone board's page, script, stylesheet and mark (cmake/EmbedFiles.cmake writes
// the table).
std::span<const File> phoneFiles();

}  // namespace plumora::embedded

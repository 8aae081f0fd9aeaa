#pragma once

#include <span>

#include "render/embedded_files.h"

namespace plumora::embedded {

// index.html, the favicon, the brand images and the bundle under /assets/.
std::span<const File> pageFiles();
// The web fonts under /assets/fonts/.
std::span<const File> fontFiles();

}  // namespace plumora::embedded

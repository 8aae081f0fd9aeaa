#include "persistence/recycled_text.h"

namespace plumora::persistence {

std::string RecycledText::take() {
  std::string buffer;
  {
    const std::lock_guard lock(spare_->mutex);
    buffer.swap(spare_->buffer);
  }
  buffer.clear();
  return buffer;
}

SharedText RecycledText::share(std::string text) {
  // Made here as a non-const string, so the deleter may move its buffer out.
  auto* owned = new std::string(std::move(text));
  return SharedText(
      std::shared_ptr<const std::string>(owned, [spare = spare_](const std::string* gone) {
        std::string buffer = std::move(*const_cast<std::string*>(gone));
        delete gone;
        const std::lock_guard lock(spare->mutex);
        if (buffer.capacity() > spare->buffer.capacity()) spare->buffer.swap(buffer);
      }));
}

}  // namespace plumora::persistence

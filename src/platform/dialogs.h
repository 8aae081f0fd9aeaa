#pragma once

#include <string_view>

namespace plumora::platform {

// The system's modal confirmation and alert, for bulk or destructive actions.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // True when the user accepts.
  virtual bool confirm(std::string_view message) = 0;
  virtual void alert(std::string_view message) = 0;
};

}  // namespace plumora::platform

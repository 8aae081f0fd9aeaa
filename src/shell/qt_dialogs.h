#pragma once

#include "platform/dialogs.h"

namespace plumora::shell {

// The desktop's own message boxes.
class QtDialogs final : public platform::Dialogs {
 public:
  bool confirm(std::string_view message) override;
  void alert(std::string_view message) override;
};

}  // namespace plumora::shell

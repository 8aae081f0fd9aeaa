#include "app/window_role.h"

namespace plumora::app {

// Only an exact match with the participant label gives Participant, so an empty or unknown label
// gets the operator role.
WindowRole roleForLabel(std::string_view label) {
  return label == kParticipantLabel ? WindowRole::Participant : WindowRole::Operator;
}

}  // namespace plumora::app

#pragma once

#include <string_view>

namespace plumora::app {

// The operator window runs the evening (`admin`); the participant window shows the board.
enum class WindowRole { Operator, Participant };

inline constexpr std::string_view kOperatorLabel = "main";
inline constexpr std::string_view kParticipantLabel = "participant";

// `participant` for the window labelled so, the operator role for every other label.
WindowRole roleForLabel(std::string_view label);

}  // namespace plumora::app

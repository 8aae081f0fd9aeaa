#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class DirectEditor;

// The direct-game editor's actions, as its templates spell them.
std::span<const Intent<DirectEditor>> editorIntents();

}  // namespace plumora::screens

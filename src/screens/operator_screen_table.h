#pragma once

#include "app/operator_screens.h"

namespace plumora::screens {

using app::OperatorScreen;
using app::OperatorScreenEntry;
using app::ScreenServices;

// The screens of the operator window's selector; the shell hands them to the window.
app::OperatorScreenTable operatorScreenTable();

}  // namespace plumora::screens

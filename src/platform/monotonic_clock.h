#pragma once

namespace plumora::platform {

// Milliseconds on the steady clock: for measuring how long work takes, never for the
// time of day (that is the Scheduler's).
double monotonicMs();

}  // namespace plumora::platform

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "domain/json_codec.h"
#include "platform/scheduler.h"

namespace plumora::persistence {

inline constexpr const char* kMatchDisplayChannel = "plumora-match-display-v1";
// Inside the process only: the writer mirror's "a flush has committed" to the reader
// mirror of the other window, so that the reader reads at once instead of at its
// next poll.
inline constexpr const char* kStorageFlushChannel = "plumora-storage-flushed";

class BroadcastChannel;

// The process-wide bus behind broadcast channels: a message posted on a channel object
// reaches every other open object of the same name, later, through the event loop,
// and never the object that posted it. Used on the event loop thread only.
class BroadcastHub {
 public:
  using Listener = std::function<void(const domain::Json& message)>;

  explicit BroadcastHub(platform::Scheduler& scheduler);

  std::unique_ptr<BroadcastChannel> open(std::string name, Listener onMessage);
  // Opens an object, posts one message and closes it again.
  void postOnce(const std::string& name, const domain::Json& message);

 private:
  friend class BroadcastChannel;
  struct Subscriber {
    std::string name;
    Listener listener;
  };
  struct Registry {
    std::map<std::uint64_t, Subscriber> open;
    std::uint64_t nextId = 1;
  };

  void post(std::uint64_t from, const domain::Json& message);

  platform::Scheduler& scheduler_;
  std::shared_ptr<Registry> registry_;
};

// One open channel object; closing (or destroying) it stops delivery at once, also
// of messages already on their way.
class BroadcastChannel {
 public:
  ~BroadcastChannel();
  BroadcastChannel(const BroadcastChannel&) = delete;
  BroadcastChannel& operator=(const BroadcastChannel&) = delete;

  void post(const domain::Json& message);
  void close();

 private:
  friend class BroadcastHub;
  BroadcastChannel(BroadcastHub& hub, std::uint64_t id) : hub_(&hub), id_(id) {}

  BroadcastHub* hub_;
  std::uint64_t id_;
};

// {"type": ..., "updatedAt": now}
domain::Json changeMessage(const char* type, std::int64_t now);
// What the operator window posts after it stored the roster or the board.
void notifyMatchStateUpdated(BroadcastHub& hub, const platform::Scheduler& clock);
// What a reader mirror posts after it applied new database content.
void notifySqliteStateUpdated(BroadcastHub& hub, const platform::Scheduler& clock);

}  // namespace plumora::persistence

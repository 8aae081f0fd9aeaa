/*
 * Implements an in-process bus: channels are registered by id and name in a shared registry. A
 * post schedules one later delivery for each other open channel of the same name. Each delivery
 * holds only a weak reference and looks its target up again when it runs, so a closed channel or a
 * destroyed hub receives nothing.
 */
#include "persistence/broadcast_channel.h"

namespace plumora::persistence {

BroadcastHub::BroadcastHub(platform::Scheduler& scheduler)
    : scheduler_(scheduler), registry_(std::make_shared<Registry>()) {}

std::unique_ptr<BroadcastChannel> BroadcastHub::open(std::string name, Listener onMessage) {
  const std::uint64_t id = registry_->nextId++;
  registry_->open[id] = Subscriber{std::move(name), std::move(onMessage)};
  return std::unique_ptr<BroadcastChannel>(new BroadcastChannel(*this, id));
}

void BroadcastHub::postOnce(const std::string& name, const domain::Json& message) {
  // The temporary channel is destroyed at the end of this statement, but deliveries already
  // scheduled target other ids and still arrive.
  open(name, nullptr)->post(message);
}

void BroadcastHub::post(std::uint64_t from, const domain::Json& message) {
  const auto sender = registry_->open.find(from);
  // A sender that is already closed posts nothing.
  if (sender == registry_->open.end()) return;
  for (const auto& [id, subscriber] : registry_->open) {
    if (id == from || subscriber.name != sender->second.name) continue;
    std::weak_ptr<Registry> weak = registry_;
    scheduler_.post([weak, target = id, message] {
      const auto registry = weak.lock();
      if (!registry) return;
      const auto found = registry->open.find(target);
      if (found == registry->open.end() || !found->second.listener) return;
      // The listener is copied first, so it can close its own channel and erase the subscriber
      // without destroying the function that is running.
      const auto listener = found->second.listener;  // may close itself while it runs
      listener(message);
    });
  }
}

BroadcastChannel::~BroadcastChannel() { close(); }

void BroadcastChannel::post(const domain::Json& message) {
  if (hub_) hub_->post(id_, message);
}

void BroadcastChannel::close() {
  if (!hub_) return;
  // Erasing the entry cancels pending deliveries, because each delivery checks for its target id
  // when it runs.
  hub_->registry_->open.erase(id_);
  hub_ = nullptr;
}

domain::Json changeMessage(const char* type, std::int64_t now) {
  return domain::Json{{"type", type}, {"updatedAt", now}};
}

void notifyMatchStateUpdated(BroadcastHub& hub, const platform::Scheduler& clock) {
  hub.postOnce(kMatchDisplayChannel, changeMessage("match-state-updated", clock.now()));
}

void notifySqliteStateUpdated(BroadcastHub& hub, const platform::Scheduler& clock) {
  hub.postOnce(kMatchDisplayChannel, changeMessage("sqlite-state-updated", clock.now()));
}

}  // namespace plumora::persistence

// A subscription's handle: it ends the subscription when it goes out of scope or is
// disconnected, and is safe when what it subscribed to has gone first. Events and the frame's
// hooks hand these out.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// What a connection knows of its event: kept alive by the event, so a connection that outlives
// its event finds it gone.
struct EventLink {
  void* event;
  void (*disconnect)(void* event, std::size_t id);
  bool (*connected)(const void* event, std::size_t id);
};
}  // namespace detail

// Ends its subscription when it goes out of scope or is disconnected; safe when the event has
// already gone. Movable, not copyable.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<const detail::EventLink> link, std::size_t id)
      : link_(std::move(link)), id_(id) {}
  ~Connection() { Disconnect(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept
      : link_(std::move(other.link_)), id_(std::exchange(other.id_, 0)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      link_ = std::move(other.link_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  void Disconnect() {
    if (auto link = link_.lock()) link->disconnect(link->event, id_);
    link_.reset();
  }
  // The event still exists and holds this subscription.
  bool Connected() const {
    auto link = link_.lock();
    return link && link->connected(link->event, id_);
  }

 private:
  std::weak_ptr<const detail::EventLink> link_;
  std::size_t id_ = 0;
};

}  // namespace engine

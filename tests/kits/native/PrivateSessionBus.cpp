/*
 * Runs a real dbus-daemon as a child process and puts a recording notification service on it. The
 * bus constructor writes a configuration, spawns the daemon and reads the address it prints; that
 * address is then given to the service. The service connects from its own thread, claims the
 * notification name and answers calls in a GLib main loop until its destructor quits that loop.
 * The test thread and the service thread share one State, whose mutex guards the startup result
 * and the recorded calls.
 */
#include "kits/native/PrivateSessionBus.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace chainline_test {

namespace fs = std::filesystem;

namespace {

// A session bus as Debian's, without its service folders: nothing is started on demand, so
// "no service answers" means just that.
std::string BusConfig(const fs::path& socket) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path=" +
         socket.string() +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// Reads one byte at a time and stops at the newline, because the daemon keeps its output open and
// waiting for end of file would hang. End of file or a read error before any text gives an empty
// string.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (line.size() < 4096 && ::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

// The signatures here have to agree with the formats OnMethodCall unpacks and returns, since GDBus
// checks calls against this description.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
  </interface>
</node>)";

}  // namespace

// ---- the bus ----

bool PrivateSessionBus::DaemonInstalled() {
  // The shell's `command -v` exits with 0 when the program is on the PATH.
  return std::system("command -v dbus-daemon >/dev/null 2>&1") == 0;
}

PrivateSessionBus::PrivateSessionBus(const fs::path& folder) {
  const fs::path config = folder / "session.conf";
  // The temporary stream closes at the end of this statement, so the configuration is complete on
  // disk before the daemon starts.
  std::ofstream(config) << BusConfig(folder / "bus");
  std::array<int, 2> out{};
  if (::pipe(out.data()) != 0) {
    problem_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The daemon's standard output becomes the pipe's write end, which is how its address reaches
  // this process.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // What the daemon says of itself goes beside its socket, not into the test's output.
  const std::string daemonLog = (folder / "dbus-daemon.log").string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, daemonLog.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The argument array needs writable char pointers, so the strings are named locals that stay
  // alive across the spawn.
  std::string program = "dbus-daemon";
  std::string configArg = "--config-file=" + config.string();
  // Without forking, the daemon stays the direct child that `pid_` names, so Stop can signal it
  // and wait for it.
  std::string nofork = "--nofork";
  std::string print = "--print-address";
  std::array<char*, 5> argv{program.data(), configArg.data(), nofork.data(), print.data(), nullptr};
  const int err = ::posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (err != 0) {
    // The pid is unspecified after a failed spawn; -1 makes Stop do nothing.
    pid_ = -1;
    problem_ = "cannot start dbus-daemon";
  } else {
    // This process has already closed its write end, so a daemon that exits early ends the read
    // with an empty line instead of blocking it.
    address_ = ReadLine(out[0]);
    if (address_.empty()) problem_ = "dbus-daemon printed no address";
  }
  ::close(out[0]);
}

PrivateSessionBus::~PrivateSessionBus() {
  Stop();
}

// May be called repeatedly: a test can end the bus early and the destructor then finds nothing to
// do. It returns after the daemon has exited and been reaped.
void PrivateSessionBus::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// ---- the notification service ----

struct FakeNotificationService::State {
  // Address, context and loop are set before the thread starts and need no lock; `done`, `owned`,
  // `nextId` and `calls` are guarded by the mutex.
  std::string address;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::mutex mutex;
  std::condition_variable started;
  bool done = false;  // started, or failed to
  bool owned = false;
  std::uint32_t nextId = 0;
  std::vector<Notify> calls;
};

namespace {

using State = FakeNotificationService::State;

// Runs on the service thread, dispatched by the loop in Serve. Each branch answers the invocation
// exactly once, or the caller would wait for its timeout.
void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* state = static_cast<State*>(data);
  const std::string name = method;
  if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(ssss)", FakeNotificationService::kServerName, "chainline", "1.0", "1.2"));
  } else if (name == "GetCapabilities") {
    const gchar* caps[] = {"body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (name == "Notify") {
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    gint32 timeout = 0;
    GVariant* actions = nullptr;
    GVariant* hints = nullptr;
    // The `&s` strings are borrowed from `parameters`, while the two `@` values are new references
    // that must be released below.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                  &actions, &hints, &timeout);
    FakeNotificationService::Notify call{app, replaces, icon, summary, body, {}, 0};
    const gchar* entry = nullptr;
    // The hint's text is borrowed from `hints`, so it is copied before `hints` is released.
    if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) call.desktopEntry = entry;
    g_variant_unref(actions);
    g_variant_unref(hints);
    {
      std::lock_guard lock(state->mutex);
      // A first call replacing 0 is answered with 1, a call replacing 1 gets 1 again, and the next
      // new one gets 2. Counting up first keeps 0 free to mean "replaces nothing".
      call.answeredId = replaces != 0 ? replaces : ++state->nextId;
      state->calls.push_back(call);
    }
    // The call is recorded before this answer, so a client holding its reply can rely on Calls()
    // containing it.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", call.answeredId));
  } else {
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

void Serve(State* state) {
  // Must precede the registration: GDBus delivers an object's method calls to the context that was
  // the thread's default when it was registered.
  g_main_context_push_thread_default(state->context);
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      state->address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  // Each step runs only if the one before it succeeded, so `error` is set at most once and a
  // failure falls through to the shared cleanup.
  GDBusNodeInfo* node = bus ? g_dbus_node_info_new_for_xml(kIntrospection, &error) : nullptr;
  guint object = 0;
  if (node) {
    static const GDBusInterfaceVTable vtable = {OnMethodCall, nullptr, nullptr, {}};
    object =
        g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications",
                                          node->interfaces[0], &vtable, state, nullptr, &error);
  }
  bool owned = false;
  if (object != 0) {
    // The name is requested after the object is registered, so a client that sees the name finds
    // something behind it.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned = result == 1;  // the primary owner
      g_variant_unref(reply);
    }
  }
  if (error) g_error_free(error);
  {
    std::lock_guard lock(state->mutex);
    // Set on failure as well, so the constructor wakes at once rather than waiting out its limit.
    state->owned = owned;
    state->done = true;
  }
  state->started.notify_all();
  // Without the name the loop is skipped and the thread goes straight to cleanup.
  if (owned) g_main_loop_run(state->loop);
  if (object != 0) g_dbus_connection_unregister_object(bus, object);
  if (node) g_dbus_node_info_unref(node);
  if (bus) {
    // Closing the connection makes the bus release the name, which is how clients see the service
    // go.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  g_main_context_pop_thread_default(state->context);
}

}  // namespace

FakeNotificationService::FakeNotificationService(const std::string& address)
    : state_(std::make_unique<State>()) {
  state_->address = address;
  state_->context = g_main_context_new();
  state_->loop = g_main_loop_new(state_->context, FALSE);
  // The thread uses the context and loop immediately, so both are created first.
  thread_ = std::thread(Serve, state_.get());
  std::unique_lock lock(state_->mutex);
  // The predicate covers a thread that finished starting before this wait began. After ten seconds
  // without a result, `owned` is still false and so is Ready().
  state_->started.wait_for(lock, std::chrono::seconds(10), [this] { return state_->done; });
  ready_ = state_->owned;
}

FakeNotificationService::~FakeNotificationService() {
  // Through the loop's own context, so a quit can never come before the loop runs.
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      state_->loop, nullptr);
  // If the loop never ran, this source is simply never dispatched; the thread ends by itself and
  // the join still returns.
  g_source_attach(quit, state_->context);
  g_source_unref(quit);
  // The thread must be finished before the loop and context it uses are released.
  thread_.join();
  g_main_loop_unref(state_->loop);
  g_main_context_unref(state_->context);
}

// Returns a copy made under the lock, so a test can poll while the service thread keeps recording.
std::vector<FakeNotificationService::Notify> FakeNotificationService::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

}  // namespace chainline_test

/*
 * Runs HTTP transfers on one libcurl multi handle without blocking the caller. Start builds a
 * Transfer, sets its options and adds it to the handle; Poll lets libcurl move data, which calls
 * OnBody and OnHeader to fill the Transfer, and turns each finished one into a WebCompletion
 * through Outcome. A request that cannot start is queued in failedAtStart, so its failure also
 * arrives through Poll. libcurl holds raw pointers into each Transfer, so a Transfer must keep its
 * address and leave the multi handle before it is destroyed.
 */
#include "engine/web/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine::web {

namespace {

void InitialiseCurlOnce() {
  // Global set-up is done once per process, however many transports are made, and before the first
  // multi handle exists.
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // A peer closing mid-write must end the transfer, not the process.
    std::signal(SIGPIPE, SIG_IGN);
  });
}

long Milliseconds(double seconds) {
  // libcurl reads 0 as "no limit" or "use the default", so a limit of zero or less becomes the
  // shortest real one, 1 ms. 2.5 s gives 2500.
  return seconds <= 0 ? 1 : static_cast<long>(seconds * 1000.0);
}

// One transfer; libcurl reads the request body and writes the reply in place, so it stays put.
struct Transfer {
  TransferId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // Kept here because libcurl does not copy the data given as CURLOPT_POSTFIELDS.
  std::string requestBody;
  std::string body;
  std::string statusLine;  // of the last response, for the error text
  std::size_t maxBody = 0;
  // Body bytes accepted so far, whether they went to memory or to the file.
  std::size_t received = 0;
  bool tooLarge = false;
  // Shared with whoever else holds them, so transfers running side by side can draw on the same
  // allowance.
  std::vector<std::shared_ptr<ByteBudget>> budgets;
  std::string budgetUsedUp;  // the name of the budget that stopped the body
  std::string bodyFile;      // a download streams its body here
  std::FILE* file = nullptr;
  bool writeFailed = false;
  // Starts empty, which lets Outcome tell whether libcurl wrote a message of its own.
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The easy handle goes first: it still points at the header list and at this object's buffers.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    CloseFile();
  }
  // False when the file's last writes did not reach it.
  bool CloseFile() {
    // No file counts as success, so a reply kept in memory passes the same check in Outcome.
    // Closing flushes buffered data, so a full disk may show up only here.
    if (!file) return true;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return closed;
  }
};

// Takes a chunk whole or not at all. Returning fewer bytes than were offered makes libcurl stop,
// and the field set just before tells Outcome why.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // With a cap of 1000 and 900 received, a chunk of 100 still fits and one of 101 stops the
  // transfer.
  if (t.received + bytes > t.maxBody) {
    t.tooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  // All budgets are checked before any is charged, so a chunk that one of them refuses costs the
  // others nothing.
  for (const auto& budget : t.budgets)
    if (bytes > budget->remaining) {
      t.budgetUsedUp = budget->name;
      return 0;
    }
  for (const auto& budget : t.budgets) budget->remaining -= bytes;
  t.received += bytes;
  if (!t.file) {
    t.body.append(data, bytes);
    return bytes;
  }
  if (std::fwrite(data, 1, bytes, t.file) != bytes) {
    t.writeFailed = true;
    return 0;
  }
  return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  std::string_view line(data, bytes);
  // With redirects each response brings its own status line; the later one overwrites the earlier,
  // so the final reply's line remains.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    t.statusLine = line;
  }
  // The full count is returned even for ignored headers, since anything less would abort the
  // transfer.
  return bytes;
}

void Configure(Transfer& t, const WebRequest& request) {
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With no redirects allowed, following is switched off instead of capped at 0: a 302 then comes
  // back as the reply itself and not as a "too many redirects" error.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.limits.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(request.limits.maxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                   Milliseconds(request.limits.connectTimeoutSeconds));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(request.limits.timeoutSeconds));
  // Lets libcurl refuse a reply whose announced size is over the cap before its body arrives;
  // OnBody does the counting for replies that announce none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(request.limits.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  // Without this libcurl holds a large POST back for a second waiting on "100 Continue".
  t.headers = curl_slist_append(t.headers, "Expect:");
  if (request.method == WebMethod::Post) {
    t.requestBody = request.body;
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    if (!request.contentType.empty())
      t.headers = curl_slist_append(t.headers, ("Content-Type: " + request.contentType).c_str());
  }
  // Set last, once the list is complete. libcurl keeps the pointer and does not copy the list, so
  // the Transfer owns it until the easy handle is gone.
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
}

// The order of the checks picks the message. A stop from OnBody reaches here as a general write
// error, so the specific causes are tested before the plain libcurl code.
WebResponse Outcome(Transfer& t, CURLcode code) {
  WebResponse response;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  response.bytesReceived = t.received;
  // CloseFile stands on the left so that it runs even when a write has already failed.
  const bool fileWritten = t.CloseFile() && !t.writeFailed;
  if (!fileWritten) {
    response.result = WebResult::DataProcessingError;
    response.error = "Cannot write " + t.bodyFile;
    return response;
  }
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.result = WebResult::DataProcessingError;
    response.error = "Reply body larger than " + std::to_string(t.maxBody) + " bytes";
    return response;
  }
  if (!t.budgetUsedUp.empty()) {
    response.result = WebResult::DataProcessingError;
    response.budgetUsedUp = t.budgetUsedUp;
    response.error = "Reply body stopped after " + std::to_string(t.received) + " bytes: the " +
                     t.budgetUsedUp + " is used up";
    return response;
  }
  // The result field keeps its default value here; only the error text is filled in.
  if (code != CURLE_OK) {
    response.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
    return response;
  }
  response.text = std::move(t.body);
  if (status >= 400) {
    response.result = WebResult::ProtocolError;
    response.error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
    return response;
  }
  response.result = WebResult::Success;
  return response;
}

}  // namespace

struct CurlTransport::Impl {
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  std::vector<WebCompletion> failedAtStart;

  void Drop(std::vector<std::unique_ptr<Transfer>>::iterator it) {
    // libcurl requires an easy handle to leave the multi handle before it is cleaned up, and the
    // erase cleans it up through ~Transfer.
    curl_multi_remove_handle(multi, (*it)->easy);
    transfers.erase(it);
  }
};

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
  InitialiseCurlOnce();
  impl_->multi = curl_multi_init();
}

CurlTransport::~CurlTransport() {
  for (auto& t : impl_->transfers) curl_multi_remove_handle(impl_->multi, t->easy);
  // Easy handles are destroyed here, after removal and before the multi handle goes.
  impl_->transfers.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void CurlTransport::Start(TransferId id, const WebRequest& request) {
  // Held by pointer so the object does not move when the transfers vector grows; Configure hands
  // its address to libcurl.
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->maxBody = request.limits.maxBodyBytes;
  t->budgets = request.budgets;
  t->easy = curl_easy_init();
  if (!t->easy || !impl_->multi) {
    WebResponse failed;
    failed.error = "Cannot make a transfer";
    impl_->failedAtStart.push_back({id, std::move(failed)});
    return;
  }
  if (!request.bodyFile.empty()) {
    t->bodyFile = request.bodyFile;
    t->file = std::fopen(request.bodyFile.c_str(), "wb");
    if (!t->file) {
      WebResponse failed;
      failed.result = WebResult::DataProcessingError;
      failed.error = "Cannot write " + request.bodyFile;
      impl_->failedAtStart.push_back({id, std::move(failed)});
      return;
    }
  }
  Configure(*t, request);
  curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
  // On failure the local unique_ptr still owns the Transfer, so returning frees the handle, the
  // headers and the file.
  if (CURLMcode added = curl_multi_add_handle(impl_->multi, t->easy); added != CURLM_OK) {
    WebResponse failed;
    failed.error = curl_multi_strerror(added);
    impl_->failedAtStart.push_back({id, std::move(failed)});
    return;
  }
  impl_->transfers.push_back(std::move(t));
}

void CurlTransport::Cancel(TransferId id) {
  auto& all = impl_->transfers;
  auto it = std::find_if(all.begin(), all.end(), [id](const auto& t) { return t->id == id; });
  if (it != all.end()) impl_->Drop(it);
  // A request that failed in Start is still waiting here, and must not be reported after its
  // cancel.
  std::erase_if(impl_->failedAtStart, [id](const WebCompletion& c) { return c.id == id; });
}

void CurlTransport::Poll(std::vector<WebCompletion>& finished) {
  for (auto& failed : impl_->failedAtStart) finished.push_back(std::move(failed));
  impl_->failedAtStart.clear();
  if (impl_->transfers.empty()) return;
  // Idle transfers cost one poll of their sockets; libcurl runs only when a socket is ready or
  // one of its timers (a timeout, a new transfer) is due.
  int ready = 0;
  // A timeout of 0 makes this return at once with the number of sockets that have something to do.
  curl_multi_poll(impl_->multi, nullptr, 0, 0, &ready);
  long timerMs = -1;
  curl_multi_timeout(impl_->multi, &timerMs);
  // timerMs is 0 when a timer is due now and -1 when none is set. A transfer just added sets one
  // that is due, so it starts although it has no socket yet.
  if (ready == 0 && timerMs != 0) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Copied out before the handle goes: the message belongs to the handle.
    CURL* easy = msg->easy_handle;
    const CURLcode code = msg->data.result;
    auto& all = impl_->transfers;
    auto it =
        std::find_if(all.begin(), all.end(), [easy](const auto& t) { return t->easy == easy; });
    if (it == all.end()) continue;
    // Outcome has to come before Drop, since it still reads the status from the easy handle and
    // moves the body out of the Transfer.
    finished.push_back({(*it)->id, Outcome(**it, code)});
    impl_->Drop(it);
  }
}

}  // namespace engine::web

#include "Platform/Http/CurlHttpClient.hpp"

#include <curl/curl.h>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "Foundation/OneShot.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Http/NetworkAddress.hpp"

namespace quorvel {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void initializeCurl()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// One exchange, shared by the caller's coroutine and the client's thread.
struct Transfer {
    Transfer(HttpRequest request, double timeout)
        : request(std::move(request))
        , timeout(timeout)
    {
    }

    HttpRequest request;
    double timeout;
    std::atomic<bool> cancelled { false };
    // Set before the transfer is handed to the thread; only the thread touches what follows.
    std::optional<OneShot<HttpResponse>> shot;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    HttpResponse response;
    std::array<char, CURL_ERROR_SIZE> errorText {};
    // Why the thread's own callbacks ended the transfer.
    bool tooLarge = false;
    bool hadEnough = false;
    bool addressRefused = false;
    std::size_t received = 0; // body bytes so far
    std::exception_ptr receiverError; // what HttpRequest::receiveBody threw
    // When the latest byte of the answer arrived; none before the answer has begun.
    std::optional<std::chrono::steady_clock::time_point> lastReceived;

    // Whether the answer began and then went silent for longer than HttpLimits::answerIdleTimeout.
    bool hasStalled(std::chrono::steady_clock::time_point now) const
    {
        const auto& limit = request.limits.answerIdleTimeout;
        return limit && lastReceived && now - *lastReceived > std::chrono::duration<double>(*limit);
    }

    void succeed()
    {
        if (auto waiting = std::exchange(shot, std::nullopt))
            waiting->resume(std::move(response));
    }

    void fail(std::exception_ptr error)
    {
        if (auto waiting = std::exchange(shot, std::nullopt))
            waiting->fail(std::move(error));
    }
};

constexpr std::size_t stopTransfer = 0; // a callback's answer that ends the transfer at once

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const HttpLimits& limits = transfer.request.limits;
    auto& body = transfer.response.body;
    const auto length = size * count;
    transfer.lastReceived = std::chrono::steady_clock::now();
    if (limits.maximumBodySize && transfer.received + length > *limits.maximumBodySize) {
        transfer.tooLarge = true;
        return stopTransfer;
    }
    transfer.received += length;
    if (const auto& receive = transfer.request.receiveBody) {
        long status = 0;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        try {
            receive(status, ByteView(reinterpret_cast<const std::uint8_t*>(data), length));
        } catch (...) {
            transfer.receiverError = std::current_exception();
            return stopTransfer;
        }
        return length;
    }
    body.insert(
        body.end(), reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<const std::uint8_t*>(data) + length);
    if (limits.hasEnough && limits.hasEnough(ByteView(body))) {
        transfer.hadEnough = true;
        return stopTransfer;
    }
    return length;
}

// Whether a declared Content-Length is above the body limit.
bool declaresTooMuch(std::string_view name, std::string_view value, const HttpLimits& limits)
{
    if (!limits.maximumBodySize || !equalsIgnoringAsciiCase(name, "Content-Length"))
        return false;
    std::size_t declared = 0;
    for (char digit : value) {
        if (digit < '0' || digit > '9')
            return false;
        if (declared > (std::numeric_limits<std::size_t>::max() - 9) / 10)
            return true;
        declared = declared * 10 + static_cast<std::size_t>(digit - '0');
    }
    return declared > *limits.maximumBodySize;
}

curl_socket_t openSocket(void* context, curlsocktype, curl_sockaddr* address)
{
    auto& transfer = *static_cast<Transfer*>(context);
    if (const auto& allows = transfer.request.limits.allowsAddress) {
        const auto text = NetworkAddress::text(reinterpret_cast<const sockaddr*>(&address->addr));
        if (!text || !allows(*text)) {
            transfer.addressRefused = true;
            return CURL_SOCKET_BAD;
        }
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    auto& headers = transfer.response.headers;
    const auto length = size * count;
    transfer.lastReceived = std::chrono::steady_clock::now();
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        headers.clear(); // a new status line (after an interim 1xx answer) starts a new header block
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        if (declaresTooMuch(line.substr(0, colon), value, transfer.request.limits)) {
            transfer.tooLarge = true;
            return stopTransfer;
        }
        headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return length;
}

int checkCancellation(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(context)->cancelled.load() ? 1 : 0;
}

template <class Value> void setOption(CURL* easy, CURLoption option, Value value)
{
    if (const auto code = curl_easy_setopt(easy, option, value); code != CURLE_OK)
        throw HttpError(
            HttpError::Code::transport, std::string("libcurl refused an option: ") + curl_easy_strerror(code));
}

std::unique_ptr<curl_slist, ListDeleter> listOf(const std::vector<std::string>& lines)
{
    std::unique_ptr<curl_slist, ListDeleter> list;
    for (const auto& line : lines) {
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
        if (!longer)
            throw HttpError(HttpError::Code::transport, "libcurl could not hold a list of options");
        static_cast<void>(list.release()); // now the head of `longer`
        list.reset(longer);
    }
    return list;
}

void configure(Transfer& transfer, const CurlHttpClient::Options& options, curl_slist* connectTo)
{
    transfer.easy.reset(curl_easy_init());
    if (!transfer.easy)
        throw HttpError(HttpError::Code::transport, "libcurl could not make a transfer");
    CURL* easy = transfer.easy.get();
    const auto& request = transfer.request;

    setOption(easy, CURLOPT_URL, request.url.c_str());
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_ACCEPT_ENCODING, "");
    setOption(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(transfer.timeout * 1000))));
    setOption(easy, CURLOPT_ERRORBUFFER, transfer.errorText.data());
    setOption(easy, CURLOPT_PRIVATE, &transfer);
    setOption(easy, CURLOPT_WRITEFUNCTION, collectBody);
    setOption(easy, CURLOPT_WRITEDATA, &transfer);
    setOption(easy, CURLOPT_HEADERFUNCTION, collectHeader);
    setOption(easy, CURLOPT_HEADERDATA, &transfer);
    setOption(easy, CURLOPT_NOPROGRESS, 0L);
    setOption(easy, CURLOPT_XFERINFOFUNCTION, checkCancellation);
    setOption(easy, CURLOPT_XFERINFODATA, &transfer);
    setOption(easy, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    setOption(easy, CURLOPT_OPENSOCKETDATA, &transfer);
    if (options.certificateAuthorities) {
        setOption(easy, CURLOPT_CAINFO, options.certificateAuthorities->c_str());
        setOption(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    if (connectTo)
        setOption(easy, CURLOPT_CONNECT_TO, connectTo);
    if (const auto limit = request.limits.connectTimeout)
        setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(*limit * 1000))));
    if (const auto limit = request.limits.idleTimeout) {
        // Less than a byte a second for this long counts as idle.
        setOption(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        setOption(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(*limit))));
    }

    if (request.method == "GET") {
        setOption(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        setOption(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method != "POST")
            setOption(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty() || request.method == "POST") {
            setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            setOption(easy, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    std::vector<std::string> lines;
    for (const auto& [name, value] : request.headers) {
        if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            throw HttpError(HttpError::Code::transport, "A request header holds a line break or a colon in its name");
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    lines.emplace_back("Expect:"); // bodies go out at once, without waiting for a 100 answer
    transfer.headerList = listOf(lines);
    setOption(easy, CURLOPT_HTTPHEADER, transfer.headerList.get());
}

std::exception_ptr errorOf(CURLcode code, const Transfer& transfer)
{
    if (transfer.receiverError)
        return transfer.receiverError;
    const std::string detail = transfer.errorText[0] != '\0' ? transfer.errorText.data() : curl_easy_strerror(code);
    if (transfer.tooLarge)
        return std::make_exception_ptr(HttpError(HttpError::Code::bodyTooLarge, "The response is larger than allowed"));
    if (transfer.addressRefused && code == CURLE_COULDNT_CONNECT)
        return std::make_exception_ptr(HttpError(HttpError::Code::addressRefused, "No address of the host may be contacted"));
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return std::make_exception_ptr(Cancelled());
    case CURLE_OPERATION_TIMEDOUT:
        return std::make_exception_ptr(HttpError(HttpError::Code::timedOut, detail));
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return std::make_exception_ptr(HttpError(HttpError::Code::invalidURL, detail));
    default:
        return std::make_exception_ptr(HttpError(HttpError::Code::transport, detail));
    }
}

} // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringAsciiCase(key, name))
            return value;
    }
    return std::nullopt;
}

struct CurlHttpClient::Engine {
    explicit Engine(Options options)
        : options(std::move(options))
        , connectTo(listOf(this->options.connectTo))
        , multi(curl_multi_init())
    {
        if (!multi)
            throw std::runtime_error("libcurl could not make a multi handle");
    }

    ~Engine() { curl_multi_cleanup(multi); }

    void submit(std::shared_ptr<Transfer> transfer)
    {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                transfer->fail(std::make_exception_ptr(Cancelled()));
                return;
            }
            incoming.push_back(std::move(transfer));
        }
        wake();
    }

    void wake() { curl_multi_wakeup(multi); }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake();
        if (thread.joinable())
            thread.join();
    }

    void start(const std::shared_ptr<Transfer>& transfer)
    {
        try {
            configure(*transfer, options, connectTo.get());
            if (const auto code = curl_multi_add_handle(multi, transfer->easy.get()); code != CURLM_OK)
                throw HttpError(HttpError::Code::transport, curl_multi_strerror(code));
            active.emplace(transfer->easy.get(), transfer);
        } catch (...) {
            transfer->fail(std::current_exception());
        }
    }

    void finish(CURL* easy, std::exception_ptr error)
    {
        const auto found = active.find(easy);
        if (found == active.end())
            return;
        const auto transfer = found->second;
        active.erase(found);
        curl_multi_remove_handle(multi, easy);
        if (error) {
            transfer->fail(std::move(error));
        } else {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            transfer->response.status = status;
            const char* address = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &address) == CURLE_OK && address)
                transfer->response.remoteAddress = address;
            transfer->response.isComplete = !transfer->hadEnough;
            transfer->succeed();
        }
    }

    void run()
    {
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> arrived;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
                arrived.swap(incoming);
            }
            for (const auto& transfer : arrived)
                start(transfer);

            std::vector<CURL*> cancelled;
            std::vector<CURL*> stalled;
            const auto now = std::chrono::steady_clock::now();
            for (const auto& [easy, transfer] : active) {
                if (transfer->cancelled.load())
                    cancelled.push_back(easy);
                else if (transfer->hasStalled(now))
                    stalled.push_back(easy);
            }
            for (CURL* easy : cancelled)
                finish(easy, std::make_exception_ptr(Cancelled()));
            for (CURL* easy : stalled)
                finish(easy, std::make_exception_ptr(HttpError(HttpError::Code::timedOut, "The answer stopped coming")));

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = message->easy_handle;
                const CURLcode code = message->data.result;
                const auto found = active.find(easy);
                if (found == active.end())
                    continue;
                const bool stoppedWithEnough = code == CURLE_WRITE_ERROR && found->second->hadEnough;
                finish(easy, code == CURLE_OK || stoppedWithEnough ? nullptr : errorOf(code, *found->second));
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }

        std::vector<CURL*> remaining;
        for (const auto& entry : active)
            remaining.push_back(entry.first);
        for (CURL* easy : remaining)
            finish(easy, std::make_exception_ptr(Cancelled()));
        std::lock_guard lock(mutex);
        for (const auto& transfer : incoming)
            transfer->fail(std::make_exception_ptr(Cancelled()));
        incoming.clear();
    }

    const Options options;
    std::unique_ptr<curl_slist, ListDeleter> connectTo;
    CURLM* multi;
    std::mutex mutex;
    bool stopping = false; // guarded by mutex
    std::vector<std::shared_ptr<Transfer>> incoming; // guarded by mutex
    std::map<CURL*, std::shared_ptr<Transfer>> active; // the thread's own
    std::thread thread;
};

CurlHttpClient::CurlHttpClient(Options options)
{
    initializeCurl();
    if (!options.certificateAuthorities) {
        if (const char* bundle = std::getenv("CURL_CA_BUNDLE"); bundle && *bundle)
            options.certificateAuthorities = std::filesystem::path(bundle);
    }
    engine_ = std::make_shared<Engine>(std::move(options));
    engine_->thread = std::thread([engine = engine_.get()] { engine->run(); });
}

CurlHttpClient::~CurlHttpClient()
{
    engine_->stop();
}

boost::asio::awaitable<HttpResponse> CurlHttpClient::send(HttpRequest request, double timeout, CancellationToken token)
{
    token.throwIfCancelled();
    const auto url = Url::parse(request.url, Url::Syntax::lenient);
    if (!url || !url->host()
        || !(equalsIgnoringAsciiCase(url->scheme(), "http") || equalsIgnoringAsciiCase(url->scheme(), "https")))
        throw HttpError(HttpError::Code::invalidURL, "Only absolute http and https addresses are sent");
    if (!(timeout > 0))
        throw HttpError(HttpError::Code::timedOut, "The deadline passed before the request was sent");
    auto transfer = std::make_shared<Transfer>(std::move(request), timeout);
    const auto cancellation = token.onCancel([transfer, engine = engine_] {
        transfer->cancelled = true;
        engine->wake();
    });
    // The wait ends only when the thread is done with the transfer, also after a cancellation.
    co_return co_await awaitOneShot<HttpResponse>([&](OneShot<HttpResponse> shot) {
        transfer->shot = std::move(shot);
        engine_->submit(transfer);
    });
}

std::shared_ptr<HttpClient> HttpClient::shared()
{
    static const std::shared_ptr<HttpClient> client = std::make_shared<CurlHttpClient>();
    return client;
}

} // namespace quorvel

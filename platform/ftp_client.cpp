#include "platform/ftp_client.h"

#include "platform/files.h"

#include <curl/curl.h>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace ftp {

namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every reply line of the server reaches the header callback; the session keeps
// those of the last request to read PWD answers from.
size_t OnReplyLine(char* data, size_t size, size_t count, void* user)
{
    auto* lines = static_cast<std::vector<std::string>*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    lines->push_back(line);
    return size * count;
}

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void Add(const std::string& s) { list = curl_slist_append(list, s.c_str()); }
};

} // namespace

bool FitsOneCommand(const std::string& s)
{
    return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string ParsePwdReply(const std::string& line)
{
    const std::size_t open = line.find('"');
    if (open == std::string::npos)
        return line.size() > 4 ? line.substr(4) : std::string();
    std::string dir;
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                dir += '"';
                ++i;
                continue;
            }
            break;
        }
        dir += line[i];
    }
    return dir;
}

// One logged-in session. libcurl keeps the control connection of the handle open
// between requests. It is told never to change folder on its own (NOCWD with
// relative names), so the folder set by ChangeDir stays current, as it would on a
// plain FTP session. When a request fails libcurl may drop the connection and log in
// afresh at the next one; `restore` then puts the last known folder back first.
struct CurlFtpClient::Session {
    CURL* curl = nullptr;
    CURLU* url = nullptr;
    std::vector<std::string> replies;
    std::string dir; // last folder the server confirmed
    bool restore = false;

    ~Session()
    {
        if (curl)
            curl_easy_cleanup(curl); // sends QUIT on a live connection
        if (url)
            curl_url_cleanup(url);
    }

    // `name` is a plain name relative to the current folder, or empty.
    bool SetPath(const std::string& name)
    {
        const std::string path = "/" + name;
        return curl_url_set(url, CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) == CURLUE_OK &&
               curl_easy_setopt(curl, CURLOPT_CURLU, url) == CURLE_OK;
    }

    // One request: the commands of `quote`, then nothing (no body) or an upload.
    CURLcode Run(const std::string& name, const std::vector<std::string>& commands, FILE* upload = nullptr,
                 curl_off_t size = 0)
    {
        if (!SetPath(name))
            return CURLE_URL_MALFORMAT;
        SList quote;
        if (restore && !dir.empty())
            quote.Add("*CWD " + dir); // "*": a refusal here does not fail the request
        for (const auto& c : commands)
            quote.Add(c);
        curl_easy_setopt(curl, CURLOPT_QUOTE, quote.list);
        curl_easy_setopt(curl, CURLOPT_NOBODY, upload ? 0L : 1L);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, upload ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_READDATA, upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, upload ? size : curl_off_t(-1));
        replies.clear();
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
        restore = rc != CURLE_OK;
        return rc;
    }

    std::string LastPwd() const
    {
        for (auto it = replies.rbegin(); it != replies.rend(); ++it)
            if (it->rfind("257", 0) == 0)
                return ParsePwdReply(*it);
        return {};
    }
};

CurlFtpClient::CurlFtpClient(CurlOptions options) : options_(options)
{
    GlobalInit();
}

CurlFtpClient::~CurlFtpClient() = default;

bool CurlFtpClient::Connect(const std::string& server, const std::string& account, const std::string& password,
                            uint16_t port)
{
    Close();
    if (!FitsOneCommand(server) || !FitsOneCommand(account) || !FitsOneCommand(password))
        return false;
    auto s = std::make_unique<Session>();
    s->curl = curl_easy_init();
    s->url = curl_url();
    if (!s->curl || !s->url)
        return false;
    const std::string portText = std::to_string(port);
    // The URL is built part by part, so no text of the settings can change its meaning.
    if (curl_url_set(s->url, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(s->url, CURLUPART_HOST, server.c_str(), 0) != CURLUE_OK ||
        curl_url_set(s->url, CURLUPART_PORT, portText.c_str(), 0) != CURLUE_OK)
        return false;

    CURL* c = s->curl;
    curl_easy_setopt(c, CURLOPT_USERNAME, account.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-"); // active mode, on the control connection's address
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L); // TYPE I
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, options_.responseTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, options_.acceptTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options_.stallSeconds);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnReplyLine);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &s->replies);

    // Connect, USER, PASS and PWD, with no transfer.
    if (s->Run("", {}) != CURLE_OK)
        return false;
    char* entry = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        s->dir = entry;
    session_ = std::move(s);
    return true;
}

std::string CurlFtpClient::CurrentDir()
{
    if (!session_ || session_->Run("", {"PWD"}) != CURLE_OK)
        return {};
    const std::string dir = session_->LastPwd();
    if (!dir.empty())
        session_->dir = dir;
    return dir;
}

bool CurlFtpClient::ChangeDir(const std::string& path)
{
    if (!session_ || !FitsOneCommand(path))
        return false;
    if (session_->Run("", {"CWD " + path, "PWD"}) != CURLE_OK)
        return false;
    const std::string dir = session_->LastPwd();
    session_->dir = dir.empty() ? path : dir;
    return true;
}

bool CurlFtpClient::PutFile(const std::string& localPath, const std::string& remoteName)
{
    if (!session_ || remoteName.empty() || !FitsOneCommand(remoteName))
        return false;
    FILE* f = std::fopen(files::Resolve(localPath).c_str(), "rb");
    if (!f)
        return false;
    struct stat st {};
    bool ok = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (ok)
        ok = session_->Run(remoteName, {}, f, static_cast<curl_off_t>(st.st_size)) == CURLE_OK;
    std::fclose(f);
    return ok;
}

void CurlFtpClient::Close()
{
    session_.reset();
}

bool CurlFtpClient::Connected() const
{
    return session_ != nullptr;
}

} // namespace ftp

#include "workbench/core/analysis.h"

#include "platform/cpus.h"
#include "platform/files.h"
#include "platform/png_fast.h"
#include "platform/png_io.h"
#include "platform/text.h"
#include "workbench/core/bulletin.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <cerrno>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

using namespace dates;

namespace analysis {

// ---------------------------------------------------------------- one image

PixelClass Classify(uint8_t r, uint8_t g, uint8_t b)
{
    if (r > 240 && g > 240 && b < 10)
        return PixelClass::Yellow;
    if (r < 10 && g < 10 && b < 10)
        return PixelClass::Black;
    if (r < 10 && g > 240 && b > 240)
        return PixelClass::Aqua;
    if (r < 240 && g < 240 && b > 10)
        return PixelClass::Other;
    return PixelClass::Neutral;
}

namespace {

constexpr int kFirstColumn = 20;  // first second of a slot
constexpr int kRightMargin = 10;  // last column read is width - 10

PixelClass ClassAt(const uint8_t* row, int x)
{
    if (!row)
        return PixelClass::Black;
    const uint8_t* p = row + 3 * std::size_t(x);
    return Classify(p[0], p[1], p[2]);
}

bool EndsEcho(PixelClass c)
{
    return c == PixelClass::Black || c == PixelClass::Aqua || c == PixelClass::Other;
}

// One level row's echo: counted when it starts, lengthened at every yellow column.
void Reach(bool& on, int32_t& count, int32_t& length)
{
    if (!on)
        ++count;
    ++length;
    on = true;
}

} // namespace

ImageAnalysis AnalyseRows(const uint8_t* row10, const uint8_t* row20, const uint8_t* row30, int width)
{
    ImageAnalysis a;
    SlotCounts& n = a.counts;
    bool on10 = false, on20 = false, on30 = false;
    for (int x = kFirstColumn; x <= width - kRightMargin; ++x) {
        const PixelClass c10 = ClassAt(row10, x);
        const PixelClass c20 = ClassAt(row20, x);
        const PixelClass c30 = ClassAt(row30, x);
        if (EndsEcho(c10))
            on10 = false;
        if (EndsEcho(c20))
            on20 = false;
        if (EndsEcho(c30))
            on30 = false;
        if (c10 != PixelClass::Yellow)
            continue;
        // The upper rows count only under a yellow 10 dB pixel; 30 dB is not gated by 20 dB.
        if (c20 == PixelClass::Yellow)
            Reach(on20, n[kCount20], n[kLength20]);
        if (c30 == PixelClass::Yellow)
            Reach(on30, n[kCount30], n[kLength30]);
        a.ticks.push_back(x);
        Reach(on10, n[kCount10], n[kLength10]);
    }
    return a;
}

int LevelRow(int height, int level)
{
    return height - level;
}

ImageAnalysis AnalyseImage(const pic::Picture& picture)
{
    auto row = [&](int level) -> const uint8_t* {
        const int y = LevelRow(picture.Height(), level);
        return y >= 0 && y < picture.Height() ? picture.Row(y) : nullptr;
    };
    return AnalyseRows(row(10), row(20), row(30), picture.Width());
}

namespace {

FileIdentity IdentityOf(const struct stat& st)
{
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A recorder image is a few hundred kilobytes; a larger file is streamed by libpng
// rather than held whole.
constexpr off_t kMaxWholeFile = off_t(16) << 20;

// The whole file into `bytes`; false when it cannot be read or is too large (libpng
// then reads it, or says why it cannot).
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, FileIdentity& id)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxWholeFile;
    if (ok) {
        id = IdentityOf(st);
        bytes.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            got += ok ? std::size_t(n) : 0;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

LevelRows LoadLevelRows(const std::string& path, FileIdentity* identity)
{
    const int levels[3] = {10, 20, 30};
    LevelRows out;
    {
        thread_local png_fast::Decoder fast;
        thread_local std::vector<uint8_t> bytes;
        FileIdentity id;
        if (ReadWhole(path, bytes, id) && fast.Decode(bytes.data(), bytes.size())) {
            out.width = fast.Width();
            out.height = fast.Height();
            for (int k = 0; k < 3; ++k) {
                const int y = LevelRow(out.height, levels[k]);
                if (y >= 0)
                    out.rows[k].assign(fast.Row(y), fast.Row(y) + std::size_t(out.width) * 3);
            }
            if (identity)
                *identity = id;
            return out;
        }
        if (identity)
            *identity = id;
    }
    png_io::PngReader reader(path);
    out.width = reader.Width();
    out.height = reader.Height();
    const std::size_t bytes = std::size_t(out.width) * 3;
    // Every row is decoded, not just those up to the 10 dB row: an image damaged in its
    // last rows must fail here exactly as the whole-picture load fails.
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = reader.NextRow();
        for (int k = 0; k < 3; ++k)
            if (y == LevelRow(out.height, levels[k]))
                out.rows[k].assign(row, row + bytes);
    }
    return out;
}

ImageAnalysis AnalyseLevelRows(const LevelRows& rows)
{
    auto row = [&](int k) -> const uint8_t* { return rows.rows[k].empty() ? nullptr : rows.rows[k].data(); };
    return AnalyseRows(row(0), row(1), row(2), rows.width);
}

// ---------------------------------------------------------------- names

MonthScanName ParseMonthScanSource(const std::string& source)
{
    // Positions counted from the end: ...YY MM DD hh mm .ext (the extension is four
    // characters). A short path gives what it has at those positions.
    const long long len = static_cast<long long>(source.size());
    auto take = [&](long long from1, long long count) {
        std::string s;
        for (long long i = from1; i < from1 + count; ++i)
            if (i >= 1 && i <= len)
                s.push_back(source[std::size_t(i - 1)]);
        return s;
    };
    MonthScanName n;
    n.monthText = take(len - 11, 2);
    const std::string yy = take(len - 13, 2);
    n.imageYear = 2000 + text::LenientInt(yy);
    n.yearText = text::IntToStr(n.imageYear);
    n.stem = source.substr(0, std::size_t(std::max<long long>(len - 10, 0)));
    return n;
}

std::string CandidateName(const std::string& stem, int day, int hour, int minute)
{
    return stem + text::TwoDigits(day) + text::TwoDigits(hour) + text::TwoDigits(minute) + ".png";
}

std::string DayFileName(const std::string& obsFileName, const std::string& monthText, const std::string& dd,
                        const std::string& yyyy)
{
    return obsFileName + "_" + zorl::MonthWord(text::LenientInt(monthText)) + dd + yyyy + ".dat";
}

std::string DayFilePath(const std::string& programDir, const std::string& obsFileName,
                        const std::string& monthText, const std::string& dd, const std::string& yyyy)
{
    return programDir + "/data/" + DayFileName(obsFileName, monthText, dd, yyyy);
}

// ---------------------------------------------------------------- day data file

const char* const kDayFileHeader = "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L";

namespace {

std::string SlotTime(int hour, int minute)
{
    return text::TwoDigits(hour) + ":" + text::TwoDigits(minute);
}

// A previous line shorter than this, or of exactly this length (a bare "hh:mm"),
// carries no counts.
constexpr std::size_t kBareTimeLength = 5;

using DaySlots = std::array<std::optional<SlotCounts>, kSlotsPerDay>;

// The whole file: header, then one line per slot position, written through a new
// file renamed over the old. A file that already holds exactly these bytes is left
// as it is: a re-scan rewrites only the days whose lines changed. The writer would
// skip them too, but only after making (and removing) a new file beside each.
void WriteDayFile(const std::string& path, const DaySlots& slots)
{
    const std::vector<std::string> previous = ReadPreviousLines(path);
    std::string content = std::string(kDayFileHeader) + "\r\n";
    for (int p = 0; p < kSlotsPerDay; ++p)
        content += DayLineAt(p, previous, slots[std::size_t(p)] ? &*slots[std::size_t(p)] : nullptr) + "\r\n";
    if (!previous.empty() && files::FileHolds(path, content))
        return;
    files::TextWriter w(path);
    w.Write(content);
    w.Close();
}

} // namespace

std::string SlotLine(int hour, int minute, const SlotCounts& counts)
{
    std::string s = SlotTime(hour, minute);
    for (int32_t v : counts)
        s += "\t" + text::IntToStr(v);
    return s;
}

std::string NoDataLine(int hour, int minute)
{
    std::string s = SlotTime(hour, minute);
    for (int i = 0; i < kSlotFields; ++i)
        s += "\t?";
    return s;
}

void DaySlotTable::Store(int hour, int slot, const SlotCounts& counts)
{
    for (int k = 0; k < kSlotFields; ++k)
        cells[k][hour][slot] = counts[std::size_t(k)];
}

SlotCounts DaySlotTable::At(int hour, int slot) const
{
    SlotCounts c{};
    for (int k = 0; k < kSlotFields; ++k)
        c[std::size_t(k)] = cells[k][hour][slot];
    return c;
}

void DaySlotTable::Clear()
{
    *this = DaySlotTable{};
}

std::vector<std::string> ReadPreviousLines(const std::string& path)
{
    std::vector<std::string> lines;
    if (!files::FileExists(path))
        return lines;
    files::TextReader r(path);
    r.ReadLine(); // the header
    while (!r.Eof() && lines.size() < std::size_t(kMaxPreviousLines))
        lines.push_back(r.ReadLine());
    return lines;
}

std::string DayLineAt(int p, const std::vector<std::string>& previous, const SlotCounts* slot)
{
    const int hour = p / 6, minute = 10 * (p % 6);
    if (slot)
        return SlotLine(hour, minute, *slot);
    if (std::size_t(p) < previous.size() && previous[std::size_t(p)].size() > kBareTimeLength)
        return previous[std::size_t(p)];
    return NoDataLine(hour, minute);
}

void RewriteDayFile(const std::string& path, int hour, int slot, DaySlotTable& table)
{
    DaySlots slots;
    slots[std::size_t(6 * hour + slot)] = table.At(hour, slot);
    WriteDayFile(path, slots);
    table.Clear();
}

// ---------------------------------------------------------------- the month scan

void ClearStrip(pic::Picture& strip)
{
    strip.pen = pic::kBlack;
    strip.brush = pic::kBlack;
    strip.Rectangle(0, 0, strip.Width(), strip.Height());
}

void TickStrip(pic::Picture& strip, int x)
{
    strip.pen = pic::kRed;
    strip.brush = pic::kRed;
    strip.Line(x, strip.Height() - 5, x, strip.Height());
}

namespace {

constexpr int kDays = 31; // every month, whatever its length
constexpr int kProcessbarStep = 25;

int NextProcessbar(int position)
{
    position += kProcessbarStep;
    return position >= 100 ? 0 : position;
}

void TakeMonth(const MonthScanName& name, DateWorkingSet& date, int32_t& imageYear)
{
    date.CurMonthText = name.monthText;
    date.CurYearText = name.yearText;
    imageYear = name.imageYear;
}

} // namespace

// ---- the parallel scan

namespace {

struct MonthImage {
    int day = 0, hour = 0, minute = 0;
    std::string candidate; // the name as the scan builds it (what Edit_f shows)
    std::string path;      // the name on disk
    FileIdentity identity; // as listed
};

// The month's images in time order, from one listing of the image folder. A
// candidate is matched as files::FileExists matches it: the exact name first, else
// the first entry equal but for letter case; it counts when that entry is a regular
// file (or a link to one).
std::vector<MonthImage> FindMonthImages(const std::string& stem)
{
    const std::string slashed = files::Slashed(stem);
    const std::size_t cut = slashed.rfind('/');
    const std::string folder = cut == std::string::npos ? "" : files::Resolve(cut == 0 ? "/" : slashed.substr(0, cut));
    const std::string prefix = cut == std::string::npos ? slashed : slashed.substr(cut + 1);

    constexpr int kSlots = kDays * kSlotsPerDay;
    std::unordered_map<std::string, int> byLowerName;
    byLowerName.reserve(kSlots * 2);
    std::vector<std::string> names(kSlots);
    for (int i = 0; i < kSlots; ++i) {
        const int day = i / kSlotsPerDay + 1, hour = i % kSlotsPerDay / 6, minute = 10 * (i % 6);
        names[std::size_t(i)] = CandidateName(prefix, day, hour, minute);
        byLowerName.emplace(text::LowerAZ(names[std::size_t(i)]), i);
    }

    struct Match {
        std::string name;
        bool exact = false;
    };
    std::vector<Match> found(kSlots);
    std::vector<MonthImage> images;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return images;
    while (dirent* e = ::readdir(d)) {
        const std::size_t n = std::strlen(e->d_name);
        if (n != prefix.size() + 10)
            continue;
        const auto it = byLowerName.find(text::LowerAZ(e->d_name));
        if (it == byLowerName.end())
            continue;
        Match& m = found[std::size_t(it->second)];
        const bool exact = names[std::size_t(it->second)] == e->d_name;
        if (m.exact || (!exact && !m.name.empty()))
            continue;
        m = {e->d_name, exact};
    }

    const std::string folderPrefix = folder.empty() ? "" : (folder.back() == '/' ? folder : folder + "/");
    for (int i = 0; i < kSlots; ++i) {
        const Match& m = found[std::size_t(i)];
        struct stat st;
        if (m.name.empty() || ::fstatat(::dirfd(d), m.name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        const int day = i / kSlotsPerDay + 1, hour = i % kSlotsPerDay / 6, minute = 10 * (i % 6);
        images.push_back({day, hour, minute, CandidateName(stem, day, hour, minute), folderPrefix + m.name, IdentityOf(st)});
    }
    ::closedir(d);
    return images;
}

struct Decoded {
    SlotCounts counts{};
    std::vector<int> ticks; // kept for the watched day only
    std::exception_ptr error;
    FileIdentity identity;            // of the file decoded
    std::vector<uint16_t> cacheTicks; // every tick, for the cache
    bool fromCache = false;
};

} // namespace

// The scan's side of the cache.
class CacheUse {
public:
    explicit CacheUse(DecodeCache* cache) : cache_(cache) {}
    bool Active() const { return cache_ != nullptr; }

    // The entry of an image whose identity is as listed, else nullptr.
    const DecodeCache::Entry* Find(const MonthImage& img) const
    {
        if (!cache_)
            return nullptr;
        const auto it = cache_->entries_.find(img.path);
        return it != cache_->entries_.end() && it->second.identity == img.identity ? &it->second : nullptr;
    }

    // An image the scan took: a decoded one is kept under the identity it was read with.
    void Took(const MonthImage& img, Decoded& d)
    {
        if (!cache_)
            return;
        seen_.insert(img.path);
        if (d.fromCache)
            return;
        ++cache_->decodes_;
        cache_->entries_[img.path] = {d.identity, d.counts, std::move(d.cacheTicks)};
    }

    // After a scan that went through: the images that are gone, and other months, go.
    void Finish()
    {
        if (!cache_)
            return;
        for (auto it = cache_->entries_.begin(); it != cache_->entries_.end();)
            it = seen_.count(it->first) ? std::next(it) : cache_->entries_.erase(it);
    }

private:
    DecodeCache* cache_;
    std::unordered_set<std::string> seen_;
};

namespace {

// Decodes and analyses the images on every CPU the process may run on while the scan
// writes the day files of the days already done. Images the cache holds unchanged are
// not decoded. Work is handed out in time order and stops past the first image that
// fails, so every image before it gets done.
class Decoder {
public:
    Decoder(const std::vector<MonthImage>& images, int watchedDay, const ThreadStarter& start, const CacheUse& cache)
        : images_(images), watchedDay_(watchedDay), keepTicks_(cache.Active()), out_(images.size()),
          done_(images.size(), false), firstFailure_(images.size())
    {
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (const DecodeCache::Entry* e = cache.Find(images[i])) {
                Decoded& d = out_[i];
                d.counts = e->counts;
                if (images[i].day == watchedDay_)
                    d.ticks.assign(e->ticks.begin(), e->ticks.end());
                d.fromCache = true;
                done_[i] = true;
            } else {
                pending_.push_back(i);
            }
        }
        // One thread per CPU the process may run on: under a CPU mask more would only
        // take turns on the same CPUs.
        const std::size_t threads = std::min<std::size_t>(cpus::Usable(), pending_.size());
        // A thread the system refuses (no memory for its stack, a process limit) is
        // done without: the scan goes on with those started, down to none.
        pool_.reserve(threads);
        try {
            for (std::size_t t = 0; t < threads; ++t)
                pool_.push_back(start([this] { Work(); }));
        } catch (const std::exception&) {
        }
    }
    ~Decoder()
    {
        next_ = pending_.size(); // no further image once the scan has stopped
        for (auto& t : pool_)
            t.join();
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Image i's result once done; nullptr when an earlier image failed.
    Decoded* Wait(std::size_t i)
    {
        if (pool_.empty()) { // no worker: image i is decoded here, in time order
            if (firstFailure_ < i)
                return nullptr;
            if (!done_[i])
                Decode(i);
        }
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [&] { return done_[i] || firstFailure_ < i; });
        return done_[i] ? &out_[i] : nullptr;
    }

private:
    void Work()
    {
        for (;;) {
            const std::size_t j = next_.fetch_add(1);
            if (j >= pending_.size())
                return;
            const std::size_t i = pending_[j];
            {
                std::lock_guard<std::mutex> lock(mu_);
                if (i > firstFailure_)
                    return;
            }
            Decode(i);
        }
    }

    void Decode(std::size_t i)
    {
        Decoded d;
        try {
            ImageAnalysis a = AnalyseLevelRows(LoadLevelRows(images_[i].path, &d.identity));
            d.counts = a.counts;
            if (keepTicks_)
                d.cacheTicks.assign(a.ticks.begin(), a.ticks.end());
            if (images_[i].day == watchedDay_)
                d.ticks = std::move(a.ticks);
        } catch (const files::EInOutError& e) {
            // The message names the image as the scan names it, whatever its case on disk.
            d.error = images_[i].path == images_[i].candidate
                          ? std::current_exception()
                          : std::make_exception_ptr(files::EInOutError(
                                text::ReplaceAll(e.what(), images_[i].path, images_[i].candidate)));
        } catch (...) {
            d.error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (d.error)
                firstFailure_ = std::min(firstFailure_, i);
            out_[i] = std::move(d);
            done_[i] = true;
        }
        cv_.notify_all();
    }

    const std::vector<MonthImage>& images_;
    const int watchedDay_;
    const bool keepTicks_;
    std::vector<Decoded> out_;
    std::vector<bool> done_;
    std::vector<std::size_t> pending_; // the images to decode, in time order
    std::size_t firstFailure_;
    std::atomic<std::size_t> next_{0};
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::thread> pool_;
};

// What the view shows at a point of the scan, kept as values and shown once.
struct ViewModel {
    int processbar = 25;
    int day = 0;                  // pb1's position and CurDayText
    const MonthImage* shown = nullptr; // Edit_f
    const std::vector<int>* ticks = nullptr; // the strip's ticks; none: all black
};

void Show(const ViewModel& m, DateWorkingSet& date, ScanView& view)
{
    date.CurDayText = text::TwoDigits(m.day);
    view.Processbar(m.processbar);
    view.Pb1(m.day);
    view.EditF(m.shown ? m.shown->candidate : "");
    pic::Picture& strip = view.Strip();
    ClearStrip(strip);
    if (m.ticks)
        for (int x : *m.ticks)
            TickStrip(strip, x);
}

} // namespace

std::thread StartThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

void ScanMonth(const ScanInput& in, DateWorkingSet& date, int32_t& imageYear, ScanView& view,
               const ThreadStarter& start)
{
    const MonthScanName name = ParseMonthScanSource(in.monthScanSource);
    TakeMonth(name, date, imageYear);
    const int watchedDay = date.CurDay;
    const std::vector<MonthImage> images = FindMonthImages(name.stem);
    CacheUse cache(in.cache);
    Decoder decoder(images, watchedDay, start, cache);

    ViewModel m;
    // One image's steps on the model: the bar, the strip of the watched day, Edit_f.
    auto step = [&](std::size_t i, const Decoded& d) {
        m.processbar = NextProcessbar(m.processbar);
        m.day = images[i].day;
        if (images[i].day == watchedDay)
            m.ticks = &d.ticks;
        m.shown = &images[i];
    };
    auto dayPath = [&](int day) {
        return DayFilePath(in.programDir, in.obsFileName, date.CurMonthText, text::TwoDigits(day), date.CurYearText);
    };

    // Day by day, each day file written once with what its images' rewrites leave.
    std::size_t i = 0;
    while (i < images.size()) {
        const int day = images[i].day;
        const ViewModel atDayStart = m;
        const std::size_t first = i;
        DaySlots slots;
        std::vector<const Decoded*> results;
        const Decoded* damaged = nullptr;
        for (; i < images.size() && images[i].day == day; ++i) {
            Decoded* d = decoder.Wait(i); // never null: no image before it failed
            if (d->error) {
                damaged = d;
                break;
            }
            cache.Took(images[i], *d);
            results.push_back(d);
            slots[std::size_t(6 * images[i].hour + images[i].minute / 10)] = d->counts;
            step(i, *d);
        }
        if (!results.empty()) {
            try {
                WriteDayFile(dayPath(day), slots);
            } catch (const files::EInOutError&) {
                // Take the day's images one by one, so the error comes where the
                // image-by-image scan meets it and the view shows that point.
                m = atDayStart;
                DaySlotTable table;
                for (std::size_t k = 0; k < results.size(); ++k) {
                    const MonthImage& img = images[first + k];
                    step(first + k, *results[k]);
                    table.Store(img.hour, img.minute / 10, results[k]->counts);
                    try {
                        RewriteDayFile(dayPath(day), img.hour, img.minute / 10, table);
                    } catch (...) {
                        Show(m, date, view);
                        throw;
                    }
                }
            }
        }
        if (damaged) {
            // The damaged image: its bar step and, on the watched day, the cleared
            // strip come before its load fails; Edit_f keeps the previous image.
            m.processbar = NextProcessbar(m.processbar);
            m.day = day;
            if (day == watchedDay)
                m.ticks = nullptr;
            Show(m, date, view);
            std::rethrow_exception(damaged->error);
        }
    }

    cache.Finish();
    m.processbar = 0;
    m.day = kDays;
    Show(m, date, view);
}

} // namespace analysis

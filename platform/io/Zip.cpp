/*
 * Reads zip archives held in memory and builds new ones there, through libzip. ZipReader::open
 * checks the archive against the caller's limits and copies each entry's name, sizes and flags
 * into entries_; read then unpacks one entry and holds it to the size found at open. ZipWriter
 * collects items, and finish turns them into archive bytes in one go. Ownership needs care
 * throughout: libzip reads from buffers it does not own, and its sources change hands when a call
 * succeeds.
 */
#include "platform/io/Zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <deque>

namespace platform {

// Kept on the heap, so that moving a ZipReader moves a pointer and bytes keeps the address libzip
// has stored.
struct ZipReader::Impl {
    std::string bytes; // libzip reads from here; lives as long as the archive
    zip_t* archive = nullptr;
    // This body runs before the members are destroyed, so the archive goes while bytes still
    // exists.
    ~Impl() {
        if (archive) zip_discard(archive);
    }
};

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

// Judges the text alone. a/b.txt and the folder a/b/ pass; /a, a//b, a/../b and c:x do not.
bool ZipReader::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // The length is given because the set ends in a NUL, which a plain C string would cut off.
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    std::string_view rest = name;
    if (rest.back() == '/') rest.remove_suffix(1); // a folder
    std::size_t pos = 0;
    // The <= lets the loop see an empty last segment: a// becomes a/ above, the segment a passes,
    // then pos is 2, the size, and the empty rest is refused.
    while (pos <= rest.size()) {
        std::size_t end = rest.find('/', pos);
        if (end == std::string_view::npos) end = rest.size();
        auto seg = rest.substr(pos, end - pos);
        if (seg.empty() || seg == "." || seg == "..") return false;
        pos = end + 1;
    }
    return true;
}

// open records refused names without failing, so callers ask here. True for an archive with no
// entries; isLink is not considered.
bool ZipReader::allNamesSafe() const {
    for (auto& e : entries_)
        if (!e.safeName) return false;
    return true;
}

std::optional<ZipReader> ZipReader::open(std::string bytes, const ZipLimits& limits, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ZipReader> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty input is no zip archive");
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &zerr);
    if (!src) {
        std::string why = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return fail(why);
    }
    // On success the archive owns src; on failure it is still ours, hence the zip_source_free
    // below. Once the archive is open, early returns close it through Impl's destructor.
    impl->archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!impl->archive) {
        std::string why = std::string("not a readable zip archive: ") + zip_error_strerror(&zerr);
        zip_source_free(src);
        zip_error_fini(&zerr);
        return fail(why);
    }
    zip_error_fini(&zerr);

    zip_int64_t n = zip_get_num_entries(impl->archive, 0);
    // Checked before reserve, so the declared count cannot claim memory beyond the limit.
    if (n < 0 || static_cast<std::uint64_t>(n) > limits.maxEntries)
        return fail("too many entries (" + std::to_string(n) + ")");
    std::vector<ZipEntry> entries;
    entries.reserve(static_cast<std::size_t>(n));
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(impl->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME))
            return fail("damaged entry " + std::to_string(i));
        ZipEntry e;
        e.name = st.name;
        e.isDir = !e.name.empty() && e.name.back() == '/';
        // An unknown size counts as 0, and read then fails if the entry does hold data.
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        e.safeName = isSafeName(e.name);
        zip_uint8_t os = 0;
        zip_uint32_t attributes = 0;
        // For Unix entries the upper 16 bits of the attributes hold the file mode, which is where
        // addLink's entries carry their link type.
        if (zip_file_get_external_attributes(impl->archive, static_cast<zip_uint64_t>(i), 0, &os,
                                             &attributes) == 0 &&
            os == ZIP_OPSYS_UNIX)
            e.isLink = S_ISLNK(attributes >> 16);
        // Compared before adding: 64-bit declared sizes could wrap the sum past the limit.
        if (e.size > limits.maxTotalBytes - total) return fail("archive unpacks to more than the limit");
        // total stays within maxTotalBytes, so the subtraction above cannot wrap. With a limit of
        // 100 and a total of 60, a size of 40 passes and 41 is refused.
        total += e.size;
        entries.push_back(std::move(e));
    }
    ZipReader r(std::move(impl));
    r.entries_ = std::move(entries);
    return r;
}

std::optional<std::string> ZipReader::read(std::size_t i, std::string* error) const {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (i >= entries_.size()) return fail("no such entry");
    const ZipEntry& e = entries_[i];
    if (e.isDir) return std::string();
    zip_file_t* f = zip_fopen_index(impl_->archive, i, 0);
    if (!f) return fail(std::string("cannot open ") + e.name + ": " + zip_strerror(impl_->archive));
    std::string out;
    out.resize(static_cast<std::size_t>(e.size));
    std::uint64_t got = 0;
    bool ok = true;
    // zip_fread may return less than asked for. 0 means the data ended early, a negative value an
    // error; both count as damage.
    while (got < e.size) {
        zip_int64_t k = zip_fread(f, out.data() + got, e.size - got);
        if (k <= 0) {
            ok = false;
            break;
        }
        got += static_cast<std::uint64_t>(k);
    }
    if (ok && got == e.size) {
        char extra;
        // Must end exactly where declared; the final read also checks the CRC.
        if (zip_fread(f, &extra, 1) != 0) ok = false;
    } else {
        ok = false;
    }
    // Built before zip_fclose, because the message comes from f.
    std::string why = ok ? "" : std::string("damaged entry ") + e.name + ": " + zip_file_strerror(f);
    zip_fclose(f);
    if (!ok) return fail(why);
    return out;
}

// Folders need their trailing slash here. If a name occurs twice, the first entry wins.
std::optional<std::string> ZipReader::read(std::string_view name, std::string* error) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return read(i, error);
    if (error) *error = "no such entry";
    return std::nullopt;
}

void ZipWriter::addDir(std::string name) {
    if (name.empty() || name.back() != '/') name.push_back('/');
    items_.push_back({std::move(name), {}, true, false});
}

void ZipWriter::addFile(std::string name, std::string contents, bool compress) {
    items_.push_back({std::move(name), std::move(contents), false, compress});
}

// A link is an entry whose contents are the target path; finish adds the mode that marks it.
void ZipWriter::addLink(std::string name, std::string target) {
    items_.push_back({std::move(name), std::move(target), false, false, true});
}

// libzip reads the items' contents during zip_close, not when they are added, so items_ must stay
// unchanged until then.
std::optional<std::string> ZipWriter::finish() {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    zip_error_fini(&zerr);
    if (!out) return std::nullopt;
    zip_source_keep(out); // still ours after zip_close
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, nullptr);
    if (!z) {
        // z took nothing over, so both references, the first one and the kept one, are dropped.
        zip_source_free(out);
        zip_source_free(out);
        return std::nullopt;
    }
    bool ok = true;
    for (auto& it : items_) {
        zip_int64_t idx;
        if (it.dir) {
            // zip_dir_add would normalise the name; add an empty entry to keep it as given.
            zip_source_t* s = zip_source_buffer(z, nullptr, 0, 0);
            idx = s ? zip_file_add(z, it.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            if (idx < 0 && s) zip_source_free(s);
        } else {
            zip_source_t* s = zip_source_buffer(z, it.contents.data(), it.contents.size(), 0);
            // A successful zip_file_add takes s over; otherwise it is freed below. With
            // ZIP_FL_OVERWRITE a later item replaces an earlier one of the same name.
            idx = s ? zip_file_add(z, it.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            if (idx < 0 && s) zip_source_free(s);
            if (idx >= 0 && !it.compress)
                zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
            if (idx >= 0 && it.link &&
                zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                                 zip_uint32_t(S_IFLNK | 0777) << 16) != 0)
                idx = -1;
        }
        if (idx < 0) ok = false;
    }
    // After one failed item zip_close is not called. A failed zip_close leaves z to us, so it is
    // discarded before our own reference to out goes.
    if (!ok || zip_close(z) != 0) {
        zip_discard(z);
        zip_source_free(out);
        return std::nullopt;
    }
    std::string bytes;
    zip_stat_t st;
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(static_cast<std::size_t>(st.size));
        zip_int64_t k = zip_source_read(out, bytes.data(), st.size);
        zip_source_close(out);
        // A short read would leave zero bytes at the end, so it fails the whole call.
        if (k < 0 || static_cast<zip_uint64_t>(k) != st.size) ok = false;
    } else {
        ok = false;
    }
    zip_source_free(out);
    if (!ok) return std::nullopt;
    return bytes;
}

} // namespace platform

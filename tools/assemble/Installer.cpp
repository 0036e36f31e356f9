/*
 * Installs a set of generated files into a directory while leaving alone those whose content no
 * longer matches what was recorded for them. install() checks the whole plan first, then reads the
 * manifest, creates the plan's directories, compares each target on disk with the new bytes and
 * the recorded hash, and writes the manifest last. The record as read stays untouched for those
 * comparisons, while a second copy collects the new hashes. Errors travel as text through an error
 * argument, and content reaches disk through a temporary file and a rename.
 */
#include "assemble/Installer.h"

#include "assemble/Hash.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace assemble {

namespace {

constexpr const char* kTempSuffix = ".orvane-tmp";

// Uppercase digits are refused, so a hash has a single spelling and can be compared as plain text.
bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The error number comes in as a value, so nothing done while building the text can overwrite it.
std::string describe(const fs::path& path, int errnoValue)
{
    return path.string() + ": " + std::strerror(errnoValue);
}

// The whole file; false with `error` set when it cannot be read.
bool readFile(const fs::path& path, std::string& bytes, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read " + describe(path, errno);
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    // fread() returns 0 both at the end of the file and on an error, so ferror() has to tell them
    // apart. errno is saved before fclose() can change it.
    const bool failed = std::ferror(f);
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        error = "cannot read " + describe(path, readErrno);
        return false;
    }
    return true;
}

// Writes a sibling temporary file and renames it over `path`, so a reader
// never sees half a file. False with `error` set on failure.
bool writeFileAtomically(const fs::path& path, const std::string& bytes, std::string& error)
{
    fs::path temp = path;
    temp += kTempSuffix;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + describe(temp, errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int writeErrno = errno;
    // Buffered bytes may reach the disk only at the close, so its result counts too. The file is
    // closed whatever happened before, and an earlier write error keeps its own errno.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        writeErrno = errno;
    }
    if (!ok) {
        error = "cannot write " + describe(temp, writeErrno);
        std::remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    // Until this rename succeeds the old file at the path is untouched; on failure just the
    // temporary file is removed.
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool makeDirectories(const fs::path& dir, std::string& error)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories() can finish without an error code when something already exists there,
    // so the result is checked to be a directory. With no error code left, the message blames a
    // file.
    if (!ec && fs::is_directory(dir, ec))
        return true;
    error = "cannot create directory " + dir.string() + ": " +
            (ec ? ec.message() : std::string("a file is in the way"));
    return false;
}

} // namespace

bool validRelativePath(const std::string& path)
{
    // The length 3 is given so that the NUL becomes part of the set. Line ends are refused because
    // they would split a manifest line. The manifest name is compared with the whole path, so the
    // same name inside a subdirectory passes.
    if (path.empty() || path == kManifestName || path.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // "/a", "a//b" and "a/" each yield an empty part and are refused; "a/b" is checked as "a",
        // then "b".
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

bool parseManifest(const std::string& text, Manifest& manifest)
{
    manifest.clear();
    if (text.empty())
        return true;
    if (text.back() != '\n')
        return false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // 64 hash digits, one space and at least one path character, so the shortest good line has
        // 66 characters. Later spaces belong to the path.
        bool good = line.size() > 65 && line[64] == ' ';
        for (size_t i = 0; good && i < 64; ++i)
            good = isLowerHex(line[i]);
        const std::string path = good ? line.substr(65) : std::string();
        // A path listed twice makes emplace() report no insertion, which rejects the whole text
        // like any other bad line.
        if (!good || !validRelativePath(path) || !manifest.emplace(path, line.substr(0, 64)).second) {
            manifest.clear();
            return false;
        }
    }
    return true;
}

// The map is sorted by path, so equal records give equal text; install() relies on this to see
// whether the manifest changed.
std::string formatManifest(const Manifest& manifest)
{
    std::string text;
    for (const auto& [path, hash] : manifest)
        text += hash + ' ' + path + '\n';
    return text;
}

InstallReport install(const fs::path& runtimeDir, const InstallPlan& plan, std::ostream& out, std::ostream& err)
{
    InstallReport report;
    // Each call replaces the previous message, so after the checks below the last problem found is
    // the one reported.
    auto fail = [&](const std::string& message) {
        report.ok = false;
        report.error = message;
    };

    std::set<std::string> seen;
    for (const OutputFile& file : plan.files) {
        if (!validRelativePath(file.path))
            fail("refusing to install to \"" + file.path + "\": not a plain relative path");
        else if (!seen.insert(file.path).second)
            fail("two sources produce " + file.path);
    }
    for (const std::string& dir : plan.directories)
        if (!validRelativePath(dir))
            fail("refusing to create directory \"" + dir + "\": not a plain relative path");
    std::string error;
    if (report.ok && !makeDirectories(runtimeDir, error))
        fail(error);
    if (!report.ok) {
        err << "orvane-assemble: " << report.error << std::endl;
        return report;
    }

    const fs::path manifestPath = runtimeDir / kManifestName;
    std::error_code ec;
    const bool manifestExists = fs::exists(manifestPath, ec);
    std::string manifestText;
    Manifest recorded;
    if (manifestExists) {
        if (!readFile(manifestPath, manifestText, error)) {
            err << "orvane-assemble: " << error << std::endl;
            report.ok = false;
            report.error = error;
            return report;
        }
        if (!parseManifest(manifestText, recorded))
            err << "orvane-assemble: " << manifestPath.string()
                << " is damaged; every file that differs from this build is kept" << std::endl;
    }
    // Starting from the old record keeps the entries of files that are not in this plan or that
    // get kept below.
    Manifest next = recorded;

    for (const std::string& dir : plan.directories) {
        if (!makeDirectories(runtimeDir / dir, error)) {
            fail(error);
            break;
        }
    }

    for (size_t i = 0; report.ok && i < plan.files.size(); ++i) {
        const OutputFile& file = plan.files[i];
        const fs::path target = runtimeDir / file.path;
        // A missing target is tested before ec, because ec may also be set when the file simply
        // does not exist.
        const fs::file_status status = fs::status(target, ec);
        if (status.type() == fs::file_type::not_found) {
            if (!makeDirectories(target.parent_path(), error) || !writeFileAtomically(target, file.bytes, error)) {
                fail(error);
                break;
            }
            next[file.path] = contentHash(file.bytes);
            ++report.installed;
            continue;
        }
        if (ec || status.type() != fs::file_type::regular) {
            fail("cannot install " + target.string() + ": " + (ec ? ec.message() : "something other than a file is there"));
            break;
        }
        std::string current;
        if (!readFile(target, current, error)) {
            fail(error);
            break;
        }
        if (current == file.bytes) {
            // Ours, whoever put it there: from now on it may be updated.
            next[file.path] = contentHash(file.bytes);
            ++report.unchanged;
            continue;
        }
        const auto entry = recorded.find(file.path);
        // The entry in next stays as it was. If A was recorded, the disk holds B and the plan
        // brings C, B is kept under A's hash; should A come back, a later run updates it.
        if (entry == recorded.end() || entry->second != contentHash(current)) {
            out << "kept " << file.path << ": changed since it was installed" << std::endl;
            ++report.kept;
            continue;
        }
        if (!writeFileAtomically(target, file.bytes, error)) {
            fail(error);
            break;
        }
        next[file.path] = contentHash(file.bytes);
        ++report.updated;
    }

    // Record what was written even when a later file failed.
    const std::string nextText = formatManifest(next);
    // A missing manifest is written even when it has no entries; an existing one is rewritten only
    // if its text changes.
    if (!manifestExists || nextText != manifestText) {
        // The write is tried after a failed run too, but its own failure must not replace the
        // first error.
        if (!writeFileAtomically(manifestPath, nextText, error) && report.ok)
            fail(error);
    }

    if (!report.ok) {
        err << "orvane-assemble: " << report.error << std::endl;
        return report;
    }
    out << "orvane-assemble: " << runtimeDir.string() << ": " << report.installed << " installed, " << report.updated
        << " updated, " << report.kept << " kept, " << report.unchanged << " unchanged" << std::endl;
    return report;
}

} // namespace assemble

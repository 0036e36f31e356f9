/*
 * Gathers everything to install in memory first, then hands it over in one step. runAssembler
 * checks the arguments, collectPlan fills an InstallPlan from the content tree, the asset
 * generators and the font directory, and install receives the finished plan. Because the plan is
 * complete before install is called, a source that cannot be read ends the run with status 1 and
 * install is never reached.
 */
#include "assemble/Assemble.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace assemble {

namespace {

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Copying an empty file sets the fail bit on bytes, not on in, so testing in lets an empty
    // file through as an empty string.
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return bytes.str();
}

void addContent(const fs::path& contentDir, InstallPlan& plan)
{
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec))
        throw std::runtime_error("content directory " + contentDir.string() + " not found");
    std::vector<OutputFile> files;
    fs::recursive_directory_iterator it(contentDir, ec), end;
    // increment(ec) sets ec anew, so an entry whose type cannot be read is skipped, while a
    // listing error ends the loop and throws below.
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || ec)
            continue;
        // A file data/a.txt inside contentDir gets the path data/a.txt, written with forward
        // slashes.
        const std::string relative = it->path().lexically_relative(contentDir).generic_string();
        files.push_back({relative, readWhole(it->path())});
    }
    if (ec)
        throw std::runtime_error("cannot list " + contentDir.string() + ": " + ec.message());
    // Directory order is unspecified, so sorting keeps the plan the same from run to run.
    std::sort(files.begin(), files.end(), [](const OutputFile& a, const OutputFile& b) { return a.path < b.path; });
    for (OutputFile& file : files)
        plan.files.push_back(std::move(file));
}

} // namespace

InstallPlan collectPlan(const Sources& sources)
{
    InstallPlan plan;
    addContent(sources.contentDir, plan);
    for (const GeneratedAsset& asset : generatedAssets())
        plan.files.push_back({asset.path, asset.make()});
    for (const CopiedFile& font : copiedFonts()) {
        const fs::path source = sources.fontDir / font.sourceName;
        std::error_code ec;
        if (!fs::is_regular_file(source, ec))
            throw std::runtime_error("font " + source.string() + " not found (install the Debian package " +
                                     kDejaVuPackage + ")");
        plan.files.push_back({font.path, readWhole(source)});
    }
    plan.directories = runtimeDirectories();
    return plan;
}

int runAssembler(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const fs::path& fontDir)
{
    if (args.size() != 2) {
        err << "usage: orvane-assemble <content dir> <runtime dir>" << std::endl;
        return 2;
    }
    InstallPlan plan;
    try {
        plan = collectPlan(Sources{args[0], fontDir});
    } catch (const std::exception& e) {
        err << "orvane-assemble: " << e.what() << std::endl;
        return 1;
    }
    return install(args[1], plan, out, err).ok ? 0 : 1;
}

} // namespace assemble

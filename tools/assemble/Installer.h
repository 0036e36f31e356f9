#ifndef ORVANE_ASSEMBLE_INSTALLER_H
#define ORVANE_ASSEMBLE_INSTALLER_H

#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace assemble {

// One file the assembler produces: its path relative to the runtime
// directory ('/'-separated) and its full content.
struct OutputFile
{
    std::string path;
    std::string bytes;
};

struct InstallPlan
{
    std::vector<OutputFile> files;
    // Directories to create even when nothing is installed into them.
    std::vector<std::string> directories;
};

struct InstallReport
{
    int installed = 0; // written where nothing was
    int updated = 0;   // replaced a file we installed and nobody touched since
    int kept = 0;      // left alone: the player changed it, or it was never ours
    int unchanged = 0; // already held exactly these bytes
    bool ok = true;
    std::string error; // what stopped the run when !ok
};

// The record of what we installed, kept in the runtime directory: one line
// per file, "<content hash> <relative path>", hash as from contentHash().
constexpr const char* kManifestName = ".orvane-installed";

using Manifest = std::map<std::string, std::string>; // relative path -> hash

// Parses manifest text. Anything malformed (a bad line, a missing final line
// end from a cut-off write) gives an empty manifest, false: a record we cannot
// trust vouches for no file.
bool parseManifest(const std::string& text, Manifest& manifest);
std::string formatManifest(const Manifest& manifest);

// A path the installer accepts: relative, '/'-separated, no empty, "." or
// ".." components, no line ends, and not the manifest itself.
bool validRelativePath(const std::string& path);

// Installs the plan into runtimeDir (created when missing) without ever
// overwriting a file the player changed: a file present on disk is replaced
// only when its content still has the hash the manifest recorded for it.
// Each kept file gets a line on `out`, then one summary line ends the run.
// The first failure stops the run with a message on `err` (the manifest is
// still brought up to date with what was written before it).
InstallReport install(const std::filesystem::path& runtimeDir, const InstallPlan& plan, std::ostream& out,
                      std::ostream& err);

} // namespace assemble

#endif

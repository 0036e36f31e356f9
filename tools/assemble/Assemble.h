#ifndef ORVANE_ASSEMBLE_ASSEMBLE_H
#define ORVANE_ASSEMBLE_ASSEMBLE_H

#include "assemble/Assets.h"
#include "assemble/Installer.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace assemble {

struct Sources
{
    std::filesystem::path contentDir;            // tracked text, installed as it is
    std::filesystem::path fontDir = kDejaVuDir;  // where copiedFonts() come from
};

// Everything the runtime directory gets: the content files (sorted by path),
// then the generated assets, then the fonts, plus the empty directories.
// Throws std::runtime_error with a message for the player when a source is
// missing or unreadable.
InstallPlan collectPlan(const Sources& sources);

// The command line tool: orvane-assemble <content dir> <runtime dir>.
// Returns the exit status.
int runAssembler(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::filesystem::path& fontDir = kDejaVuDir);

} // namespace assemble

#endif

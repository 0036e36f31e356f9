/*
 * Checks that installing a build into a game folder never overwrites what a player changed, and
 * that the pictures and settings shipped with it are usable. Most install tests run twice on one
 * temporary folder: the first run records content hashes in a manifest, the test then edits files
 * by hand, and the second run must tell these edits from its own earlier output. Results are read
 * from the files, the counts in the report and the two text streams, which the fixture's helper
 * clears before each run. The tests of the whole tool go through its command line entry with small
 * stand-alone content and font folders. Picture tests decode the generated bytes with SDL_image
 * and judge single pixels.
 */
#include "assemble/Assemble.h"
#include "assemble/Hash.h"
#include "assemble/Image.h"
#include "assemble/Installer.h"

#include "engine/Settings.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using namespace assemble;

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a missing file
// and an empty one look the same here.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the next step reads or ages it. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory per test, removed afterwards.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so the pattern must be a string of
        // its own that can be changed.
        std::string pattern = (fs::temp_directory_path() / "orvane-assemble-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // This folder is only named here, not made. The first install has to create it, and one
        // failure case puts a plain file in its place.
        runtime = root / "run";
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    InstallReport run(const InstallPlan& plan)
    {
        // Emptied first, so that a test sees the messages of its latest run alone and can compare
        // the whole output.
        out.str("");
        err.str("");
        return install(runtime, plan, out, err);
    }

    // Pushes the file's modification time an hour back, so a rewrite shows.
    static fs::file_time_type ageFile(const fs::path& path)
    {
        // Without this, a rewrite straight after the first one could get the same time stamp and
        // go unseen. The time returned is the one that an untouched file must still have.
        const auto past = fs::last_write_time(path) - std::chrono::hours(1);
        fs::last_write_time(path, past);
        return past;
    }

    // The folder that is removed at the end. Tests put sources beside the runtime folder in it,
    // and a path that climbs out of the runtime folder lands here, where it can be noticed.
    fs::path root;
    fs::path runtime;
    std::ostringstream out;
    std::ostringstream err;
};

// ---- The install rule -------------------------------------------------------

enum class Outcome { Installed, Updated, Kept, Unchanged };

struct InstallCase
{
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // characters that GoogleTest accepts.
    const char* name;
    bool installedOld;    // a previous run installed "old" and recorded it
    // The test writes or removes the file after the recorded install, so this stands for what the
    // player did in between.
    const char* onDisk;   // what the file holds before this run; nullptr: missing
    const char* newBytes; // what this build produces
    const char* expected; // what the file holds afterwards
    Outcome outcome;
};

// Three things decide: the bytes on disk, the recorded hash and the new bytes. With "old" recorded
// and "old" on disk, nobody touched the file and "new" replaces it. With "mine" on disk the hash
// differs from the record, so it stays, even when the build still produces "old". Without a
// record, only bytes equal to the build's own count as unchanged; others are taken for the
// player's.
const InstallCase kInstallCases[] = {
    {"MissingIsWritten", false, nullptr, "new", "new", Outcome::Installed},
    {"UntouchedIsUpdated", true, "old", "new", "new", Outcome::Updated},
    {"PlayerChangeIsKept", true, "mine", "new", "mine", Outcome::Kept},
    {"PlayerChangeIsKeptWhenBuildIsTheSame", true, "mine", "old", "mine", Outcome::Kept},
    {"SameBytesAreLeftAlone", true, "old", "old", "old", Outcome::Unchanged},
    {"NeverRecordedIsKept", false, "mine", "new", "mine", Outcome::Kept},
    {"NeverRecordedWithOurBytesIsLeftAlone", false, "new", "new", "new", Outcome::Unchanged},
    {"DeletedByPlayerIsWrittenAgain", true, nullptr, "new", "new", Outcome::Installed},
};

// GoogleTest finds this by argument type and shows the case's name in messages; otherwise it would
// print the raw bytes of the struct.
void PrintTo(const InstallCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallRule : public TempDirTest, public ::testing::WithParamInterface<InstallCase>
{
};

TEST_P(InstallRule, AppliesToOneFile)
{
    const InstallCase& c = GetParam();
    // Several folders deep, so that the install also has to make the parents.
    const std::string rel = "data/deep/er/file.txt";
    const fs::path file = runtime / rel;
    if (c.installedOld) {
        // This run must come before the player's change below, because it writes both the file and
        // the record that the change is compared with.
        ASSERT_TRUE(run({{{rel, "old"}}, {}}).ok);
    }
    if (c.onDisk)
        writeText(file, c.onDisk);
    else
        fs::remove(file);
    // Taken after the write above, which would reset it. The empty time for a missing file is not
    // compared, since those cases all end as installed.
    const auto before = c.onDisk ? ageFile(file) : fs::file_time_type();

    const InstallReport report = run({{{rel, c.newBytes}}, {}});
    ASSERT_TRUE(report.ok) << err.str();
    EXPECT_EQ(readText(file), c.expected);
    // The count is compared with a truth value, so it must be exactly 1 for the expected outcome
    // and 0 for the three others.
    EXPECT_EQ(report.installed, c.outcome == Outcome::Installed);
    EXPECT_EQ(report.updated, c.outcome == Outcome::Updated);
    EXPECT_EQ(report.kept, c.outcome == Outcome::Kept);
    EXPECT_EQ(report.unchanged, c.outcome == Outcome::Unchanged);
    const std::string keptLine = "kept " + rel + ": changed since it was installed\n";
    EXPECT_EQ(out.str().find(keptLine) != std::string::npos, c.outcome == Outcome::Kept) << out.str();
    if (c.outcome == Outcome::Kept || c.outcome == Outcome::Unchanged) {
        EXPECT_EQ(fs::last_write_time(file), before);
    }

    // The same build again: a kept file stays kept, everything else is settled.
    const InstallReport again = run({{{rel, c.newBytes}}, {}});
    // For example, after "old" became "new" the record must hold the hash of "new". Were it still
    // that of "old", the file would look changed by the player in a later build.
    ASSERT_TRUE(again.ok) << err.str();
    EXPECT_EQ(readText(file), c.expected);
    EXPECT_EQ(again.kept, c.outcome == Outcome::Kept);
    EXPECT_EQ(again.unchanged, c.outcome != Outcome::Kept);
}

// Names each test after its case instead of its index in the table.
INSTANTIATE_TEST_SUITE_P(Cases, InstallRule, ::testing::ValuesIn(kInstallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeping a file must leave its old record in place. The second run keeps "mine" but still
// remembers the hash of "old", so once "old" is back the file counts as untouched and the third
// run updates it. Recording "new" or "mine" in the second run would leave it kept.
TEST_F(TempDirTest, KeptFileIsUpdatedOnceThePlayerRestoresIt)
{
    const fs::path file = runtime / "settings.txt";
    ASSERT_TRUE(run({{{"settings.txt", "old"}}, {}}).ok);
    writeText(file, "mine");
    EXPECT_EQ(run({{{"settings.txt", "new"}}, {}}).kept, 1);
    writeText(file, "old");
    EXPECT_EQ(run({{{"settings.txt", "new"}}, {}}).updated, 1);
    EXPECT_EQ(readText(file), "new");
}

TEST_F(TempDirTest, SummaryLineCountsEachOutcome)
{
    ASSERT_TRUE(run({{{"a", "1"}, {"b", "1"}, {"c", "1"}}, {}}).ok);
    writeText(runtime / "c", "player");
    // Here a has the same bytes, b is untouched with new bytes, c was edited, and d and e are new:
    // 1 unchanged, 1 updated, 1 kept and 2 installed.
    ASSERT_TRUE(run({{{"a", "1"}, {"b", "2"}, {"c", "2"}, {"d", "1"}, {"e", "1"}}, {}}).ok);
    EXPECT_EQ(out.str(), "kept c: changed since it was installed\n"
                         "orvane-assemble: " + runtime.string() +
                             ": 2 installed, 1 updated, 1 kept, 1 unchanged\n");
}

TEST_F(TempDirTest, SecondRunWithNothingNewTouchesNothing)
{
    InstallPlan plan;
    // The letters repeat every 26 files, but the index at the end makes each content, and so each
    // hash, different. The files are spread over seven folders.
    for (int i = 0; i < 300; ++i)
        plan.files.push_back({"data/set" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".bin",
                              std::string(4096, char('a' + i % 26)) + std::to_string(i)});
    plan.directories = {"data/save"};
    ASSERT_TRUE(run(plan).ok);
    std::vector<std::pair<fs::path, fs::file_time_type>> times;
    for (const auto& entry : fs::recursive_directory_iterator(runtime))
        if (entry.is_regular_file())
            times.emplace_back(entry.path(), ageFile(entry.path()));
    // Fixes the number of aged files: 300 from the plan plus the manifest. The manifest's time is
    // checked below as well, so a run without changes may not rewrite it either.
    ASSERT_EQ(times.size(), 301u); // the files and the manifest

    const InstallReport report = run(plan);

    ASSERT_TRUE(report.ok);
    // A rewrite of everything shows in the count and in the times of change.
    EXPECT_EQ(report.unchanged, 300);
    for (const auto& [path, time] : times)
        EXPECT_EQ(fs::last_write_time(path), time) << path;
    // Counted anew, because the loop above looks only at files known before the second run and
    // would miss an extra one.
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(runtime))
        count += entry.is_regular_file();
    EXPECT_EQ(count, times.size()) << "a temporary file was left behind";
}

TEST_F(TempDirTest, CreatesEmptyDirectories)
{
    ASSERT_TRUE(run({{}, {"data/save", "data/maps/custom"}}).ok);
    EXPECT_TRUE(fs::is_directory(runtime / "data/save"));
    EXPECT_TRUE(fs::is_directory(runtime / "data/maps/custom"));
    writeText(runtime / "data/save/slot1.sav", "progress");
    // Asking again for a folder that already exists must succeed and leave what the player saved
    // in it.
    ASSERT_TRUE(run({{}, {"data/save"}}).ok);
    EXPECT_EQ(readText(runtime / "data/save/slot1.sav"), "progress");
}

// ---- A manifest that cannot be trusted ----------------------------------------

struct DamagedManifest
{
    const char* name;
    // Gets the sound manifest written by the first install and returns the text that replaces it.
    std::string (*damage)(const std::string& manifest);
};

// An entry is a hash of 64 hex digits, a blank, the path and a newline. The cuts end inside the
// last path and 20 characters or fewer into the second line, which is within its hash. The binary
// case passes its length of 5 because it begins with a zero byte, which would otherwise end the
// string at once.
const DamagedManifest kDamagedManifests[] = {
    {"Garbage", [](const std::string&) { return std::string("this is not a manifest\n\n"); }},
    {"Binary", [](const std::string&) { return std::string("\0\xff\x01\n\x80", 5); }},
    {"CutMidLine", [](const std::string& m) { return m.substr(0, m.size() - 4); }},
    {"CutMidHash", [](const std::string& m) { return m.substr(0, m.find('\n') + 20); }},
    {"UpperCaseHash",
     [](const std::string& m) {
         // Only the first entry's hash is changed; its digits stay as they are and its letters a
         // to f become capitals. The cast keeps toupper within the values it accepts.
         std::string text = m;
         for (size_t i = 0; i < 64; ++i)
             text[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
         return text;
     }},
    {"EscapingPath", [](const std::string& m) { return m + contentHash("x") + " ../outside\n"; }},
    {"DuplicatePath", [](const std::string& m) { return m + m.substr(0, m.find('\n') + 1); }},
};

void PrintTo(const DamagedManifest& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedManifestTest : public TempDirTest, public ::testing::WithParamInterface<DamagedManifest>
{
};

TEST_P(DamagedManifestTest, IsTreatedAsEmpty)
{
    // Both files untouched since installed: a sound manifest would update them.
    ASSERT_TRUE(run({{{"a.txt", "old a"}, {"b.txt", "old b"}}, {}}).ok);
    const fs::path manifest = runtime / kManifestName;
    writeText(manifest, GetParam().damage(readText(manifest)));

    // With no usable record, a.txt differs from the build and has to be taken for the player's,
    // b.txt already equals the build's bytes, and c.txt is missing. That gives one kept, one
    // unchanged and one installed.
    const InstallReport report = run({{{"a.txt", "new a"}, {"b.txt", "old b"}, {"c.txt", "new c"}}, {}});

    ASSERT_TRUE(report.ok) << err.str();
    EXPECT_EQ(readText(runtime / "a.txt"), "old a");
    EXPECT_EQ(report.kept, 1);
    EXPECT_EQ(report.unchanged, 1);
    EXPECT_EQ(report.installed, 1);
    EXPECT_NE(err.str().find("damaged"), std::string::npos);
    // Rewritten sound, vouching only for what this run could verify.
    Manifest rewritten;
    ASSERT_TRUE(parseManifest(readText(manifest), rewritten));
    // A kept file without a sound record gets no entry. Recording the hash of "old a" would let a
    // later build overwrite a file that may be the player's.
    EXPECT_EQ(rewritten.count("a.txt"), 0u);
    EXPECT_EQ(rewritten.at("b.txt"), contentHash("old b"));
    EXPECT_EQ(rewritten.at("c.txt"), contentHash("new c"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedManifestTest, ::testing::ValuesIn(kDamagedManifests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Manifest, RoundTripsPathsWithBlanks)
{
    // The hash and the path are also separated by a blank, so the parser may split a line at the
    // first one only.
    const Manifest manifest = {{"data/maps/my map.txt", contentHash("m")}, {"settings.txt", contentHash("s")}};
    Manifest parsed;
    ASSERT_TRUE(parseManifest(formatManifest(manifest), parsed));
    EXPECT_EQ(parsed, manifest);
}

// ---- Failures -----------------------------------------------------------------

struct FailingInstall
{
    const char* name;
    // Runs before the install and puts the obstacle in place; it does nothing where the plan
    // itself is at fault.
    void (*prepare)(const fs::path& runtime);
    InstallPlan plan;
    const char* mentions; // part of the message on the error stream
};

// The first four cases meet something in the way on disk, the others are plans that must be
// refused: paths that leave the folder or are malformed, the manifest's own name, and one path
// from two sources.
const FailingInstall kFailingInstalls[] = {
    {"RuntimeDirIsAFile", [](const fs::path& r) { writeText(r, "x"); }, {{{"a", "1"}}, {}}, "run"},
    {"ParentIsAFile", [](const fs::path& r) { writeText(r / "data", "x"); }, {{{"data/a", "1"}}, {}}, "data"},
    {"DirectoryInTheWay", [](const fs::path& r) { fs::create_directories(r / "a"); }, {{{"a", "1"}}, {}}, "/a"},
    {"DirectoryOverFile", [](const fs::path& r) { writeText(r / "data/save", "x"); }, {{}, {"data/save"}}, "save"},
    {"PathLeavesRuntime", [](const fs::path&) {}, {{{"../a", "1"}}, {}}, "../a"},
    {"AbsolutePath", [](const fs::path&) {}, {{{"/tmp/a", "1"}}, {}}, "/tmp/a"},
    {"EmptyComponent", [](const fs::path&) {}, {{{"data//a", "1"}}, {}}, "data//a"},
    {"ManifestItself", [](const fs::path&) {}, {{{kManifestName, "1"}}, {}}, kManifestName},
    {"SamePathTwice", [](const fs::path&) {}, {{{"a", "1"}, {"a", "2"}}, {}}, "two sources produce a"},
};

void PrintTo(const FailingInstall& c, std::ostream* os)
{
    *os << c.name;
}

class FailingInstallTest : public TempDirTest, public ::testing::WithParamInterface<FailingInstall>
{
};

TEST_P(FailingInstallTest, ReportsOnTheErrorStream)
{
    GetParam().prepare(runtime);
    const InstallReport report = run(GetParam().plan);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(err.str().find(GetParam().mentions), std::string::npos) << err.str();
    // A failed run prints no summary, so its output cannot be mistaken for a finished install.
    EXPECT_EQ(out.str(), "");
    // The path "../a" taken from the runtime folder would end up exactly here.
    EXPECT_FALSE(fs::exists(root / "a")) << "wrote outside the runtime directory";
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingInstallTest, ::testing::ValuesIn(kFailingInstalls),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The whole tool -----------------------------------------------------------

class AssemblerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base must run first, since the folders below are built from the root that it sets.
        TempDirTest::SetUp();
        content = root / "content";
        fonts = root / "fonts";
        writeText(content / "settings.txt", "800 600 0 0 1 1");
        writeText(content / "data/maps/first.txt", "map");
        // The names come from the tool's own list, so a font added there is provided here too. The
        // content is plain text that names its source, which lets a test see which font went
        // where.
        for (const CopiedFile& font : copiedFonts())
            writeText(fonts / font.sourceName, "font " + font.sourceName);
    }

    int assembleTool()
    {
        out.str("");
        err.str("");
        // The arguments are the content and runtime folders, without a program name. The font
        // folder is passed separately, so the tests do not depend on fonts installed on the
        // machine.
        return runAssembler({content.string(), runtime.string()}, out, err, fonts);
    }

    fs::path content;
    fs::path fonts;
};

TEST_F(AssemblerTest, InstallsContentGeneratedAssetsAndFonts)
{
    ASSERT_EQ(assembleTool(), 0) << err.str();
    EXPECT_EQ(readText(runtime / "settings.txt"), "800 600 0 0 1 1");
    EXPECT_EQ(readText(runtime / "data/maps/first.txt"), "map");
    for (const GeneratedAsset& asset : generatedAssets())
        EXPECT_EQ(readText(runtime / asset.path), asset.make()) << asset.path;
    // The installed name differs from the source name, and the text inside proves that each one
    // came from the right source.
    EXPECT_EQ(readText(runtime / "data/fonts/arial.TTF"), "font DejaVuSans.ttf");
    EXPECT_EQ(readText(runtime / "data/fonts/estre.TTF"), "font DejaVuSerif-Bold.ttf");
    EXPECT_TRUE(fs::is_directory(runtime / "data/save"));

    writeText(runtime / "settings.txt", "1024 768 1 0 1 0");
    ASSERT_EQ(assembleTool(), 0) << err.str();
    EXPECT_EQ(readText(runtime / "settings.txt"), "1024 768 1 0 1 0");
    EXPECT_NE(out.str().find("kept settings.txt: changed since it was installed"), std::string::npos);
}

TEST_F(AssemblerTest, GeneratedBytesAreTheSameEveryRun)
{
    // Generated files go through the same hash comparison as the others. If their bytes varied, a
    // run with nothing new would still count them as updated.
    for (const GeneratedAsset& asset : generatedAssets())
        EXPECT_EQ(asset.make(), asset.make()) << asset.path;
}

TEST_F(AssemblerTest, MissingFontNamesThePackage)
{
    fs::remove(fonts / "DejaVuSerif-Bold.ttf");
    EXPECT_NE(assembleTool(), 0);
    EXPECT_NE(err.str().find("DejaVuSerif-Bold.ttf"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("fonts-dejavu-core"), std::string::npos) << err.str();
    // A missing source has to stop the tool before the first file is installed, not halfway
    // through.
    EXPECT_FALSE(fs::exists(runtime / "settings.txt"));
}

TEST_F(AssemblerTest, ContentCollidingWithAGeneratedAssetFails)
{
    // Taking the path from the generated list makes the clash certain, whatever the list holds.
    writeText(content / generatedAssets().front().path, "x");
    EXPECT_NE(assembleTool(), 0);
    EXPECT_NE(err.str().find("two sources produce " + generatedAssets().front().path), std::string::npos)
        << err.str();
}

TEST_F(AssemblerTest, BadCommandLines)
{
    // Called directly because the fixture's helper passes both folders. The streams are not
    // cleared between the two calls, so the second search looks for a word that belongs to its own
    // message.
    EXPECT_EQ(runAssembler({content.string()}, out, err, fonts), 2);
    EXPECT_NE(err.str().find("usage"), std::string::npos);
    EXPECT_NE(runAssembler({(root / "nowhere").string(), runtime.string()}, out, err, fonts), 0);
    EXPECT_NE(err.str().find("nowhere"), std::string::npos);
}

TEST(DefaultSettings, AreCompleteAndUsable)
{
    Settings settings;
    // Reads the settings file in the source tree, not the small one that the fixture writes.
    ASSERT_TRUE(settings.read(ORVANE_SOURCE_DIR "/content/settings.txt"));
    // A file cut short could leave defaults in place that look valid, so the number of values read
    // is checked too.
    EXPECT_EQ(settings.valuesRead, 6);
    EXPECT_TRUE(Settings::windowSizeValid(settings.largeur, settings.hauteur));
}

// ---- Hashes -------------------------------------------------------------------

TEST(ContentHash, MatchesSha256)
{
    // The lengths probe SHA-256's padding, which adds one byte and an 8-byte length to fill blocks
    // of 64. At 56 bytes, 56 + 9 = 65 no longer fits and a second block is needed; 64 bytes fill
    // one block and the padding takes another. The million bytes are 15625 whole blocks.
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [bytes, hash] : cases)
        EXPECT_EQ(contentHash(bytes), hash) << bytes.size() << " bytes";
}

// ---- Pictures -----------------------------------------------------------------

struct SurfaceDeleter
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface decode(const std::string& bytes)
{
    // SDL reads straight from the caller's bytes, so they must live until the picture is loaded. A
    // temporary string as argument does, as it lasts to the end of the calling statement.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, also on failure. Undecodable bytes give a null
    // surface, which callers must check before reading pixels.
    return Surface(IMG_Load_RW(rw, 1));
}

// Works for any whole number of bytes per pixel, because the value is put together byte by byte in
// the machine's order. The coordinates are not checked and must lie inside the surface.
Rgba pixel(SDL_Surface* s, int x, int y)
{
    const int bpp = s->format->BytesPerPixel;
    // Rows are pitch bytes apart, which may exceed width times pixel size. With a pitch of 24 and
    // 3 bytes per pixel, pixel (3, 2) starts at 48 + 9 = 57.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bpp;
    Uint32 value = 0;
    for (int i = 0; i < bpp; ++i)
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        value |= Uint32(p[i]) << (8 * i);
#else
        value = value << 8 | p[i];
#endif
    Rgba c;
    // SDL looks up the palette where the format has one and reports an alpha of 255 where it has
    // none.
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

const GeneratedAsset& asset(const std::string& path)
{
    for (const GeneratedAsset& a : generatedAssets())
        if (a.path == path)
            return a;
    // A wrong path ends the test with this message instead of handing back a reference to nothing.
    throw std::runtime_error("no generated asset " + path);
}

TEST(Pictures, PngEncodingIsLossless)
{
    // The odd size does not divide by the checker's cell of 2, so cut cells are covered, and the
    // colours bring in full, partial and zero alpha.
    Image image(7, 5);
    image.checker(2, Rgba{10, 200, 30, 255}, Rgba{250, 0, 120, 64});
    image.rect(-3, 3, 5, 9, Rgba{1, 2, 3, 0});
    const Surface decoded = decode(encodePng(image));
    ASSERT_TRUE(decoded) << IMG_GetError();
    ASSERT_EQ(decoded->w, 7);
    ASSERT_EQ(decoded->h, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const Rgba want = image.at(x, y), got = pixel(decoded.get(), x, y);
            EXPECT_EQ(got.a, want.a) << x << "," << y;
            // The colour under a fully transparent pixel cannot be seen, so only its alpha has to
            // survive.
            if (want.a != 0) {
                EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << x << "," << y;
            }
        }
}

TEST(Pictures, DrawingClipsToThePicture)
{
    Image image(4, 4, Rgba{0, 0, 0, 255});
    image.rect(-2, 2, 4, 10, Rgba{255, 0, 0, 255});
    // Cells are counted from (1, 1), not from the picture's corner. Pixel (3, 1) is one cell
    // along, so it gets the second colour; (3, 3) is one along and one down, which brings back the
    // first.
    image.checker(1, 1, 10, 10, 2, Rgba{0, 255, 0, 255}, Rgba{0, 0, 255, 255});
    EXPECT_EQ(image.at(0, 3).r, 255);
    EXPECT_EQ(image.at(2, 0).r, 0);
    EXPECT_EQ(image.at(1, 1).g, 255); // the checker starts at its own corner
    EXPECT_EQ(image.at(3, 1).b, 255);
    EXPECT_EQ(image.at(3, 3).g, 255);
}

TEST(Pictures, WindowIconIsAKeepOnTransparency)
{
    const Surface icon = decode(asset("data/orvane.png").make());
    ASSERT_TRUE(icon) << IMG_GetError();
    ASSERT_EQ(icon->w, 32);
    ASSERT_EQ(icon->h, 32);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
        EXPECT_EQ(pixel(icon.get(), x, y).a, 0) << x << "," << y;
    int opaque = 0, gold = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Rgba c = pixel(icon.get(), x, y);
            opaque += c.a == 255;
            gold += c.a == 255 && c.r > 180 && c.g > 120 && c.b < 80;
        }
    // Of 1024 pixels, between 342 and 920 must be opaque, so the icon is neither nearly empty nor
    // a filled square.
    EXPECT_GT(opaque, 32 * 32 / 3);
    EXPECT_LT(opaque, 32 * 32 * 9 / 10);
    EXPECT_GT(gold, 8);
}

// The menu lays the logo over its whole window and shows the texels whose
// alpha passes 0.1. Its pages put buttons, icons and lists as high as 0.77 of
// the window, so the title keeps to the band above that, over clear texels.
TEST(Pictures, MenuLogoIsATitleAboveTheButtons)
{
    const Surface logo = decode(asset("data/logo.png").make());
    ASSERT_TRUE(logo) << IMG_GetError();
    const int w = logo->w, h = logo->h;
    // These start values shrink to the real edges. If no texel showed, left + right would be w - 1
    // and pass as centred, so the count of shown texels below is needed too.
    int shown = 0, gold = 0, low = 0, veiled = 0, left = w, right = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(logo.get(), x, y);
            veiled += c.a != 0 && c.a != 255;  // the alpha test would show these whole
            // Matches the menu's alpha test: 25 / 255 is about 0.098 and stays hidden, 26 / 255 is
            // about 0.102 and shows.
            if (c.a <= 25)
                continue;
            ++shown;
            gold += c.r > 190 && c.g > 110 && c.b < 130;
            // Window height of this row, the picture's top row at the top.
            low += 1.0 - (y + 1.0) / h < 0.78;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // A row's height is measured at its lower edge. In a picture 100 rows high, row 20 gives 1 -
    // 21 / 100 = 0.79 and is allowed, while row 30 gives 0.69 and is counted.
    EXPECT_EQ(low, 0) << "texels over the buttons";
    EXPECT_EQ(veiled, 0);
    EXPECT_GT(shown, w * h / 40) << "a title, not a speck";
    EXPECT_GT(gold, shown / 3);
    // Centred, and clear of the window's sides.
    EXPECT_NEAR(left + right, w - 1, 4);
    EXPECT_GT(left, w / 8);
}

// The menu draws these icons 60 pixels wide, centred 0.025 of the window
// width left of a count or a name: at 640 x 480 the text starts at column 49
// of the 64. Their art keeps clear of it, and still fills most of the rest.
TEST(Pictures, MenuIconsKeepClearOfTheirText)
{
    for (const char* path : {"data/textures/bonus/rubis.png", "data/textures/bonus/goutte.png",
                             "data/textures/bonus/champi.png", "data/textures/signes/folder.png",
                             "data/textures/signes/chrono.png"}) {
        SCOPED_TRACE(path);
        const Surface icon = decode(asset(path).make());
        ASSERT_TRUE(icon) << IMG_GetError();
        ASSERT_EQ(icon->w, 64);
        int right = -1, shown = 0;
        for (int y = 0; y < icon->h; ++y)
            for (int x = 0; x < icon->w; ++x)
                if (pixel(icon.get(), x, y).a > 25) {
                    right = std::max(right, x);
                    ++shown;
                }
        // At 640 pixels the text starts 0.025 x 640 = 16 pixels right of the icon's centre, which
        // is 46 of its 60 pixels and column 49 of 64. The last art column may be 45, leaving three
        // clear columns before it.
        EXPECT_LT(right, 46);
        // The two lower bounds catch an icon that keeps clear of the text only by being empty or
        // tiny.
        EXPECT_GT(right, 30);
        EXPECT_GT(shown, 500);
    }
}

struct JpegCase
{
    const char* path;
    // Width and height in pixels; these pictures are square.
    int size;
};

void PrintTo(const JpegCase& c, std::ostream* os)
{
    *os << c.path;
}

class JpegAsset : public ::testing::TestWithParam<JpegCase>
{
};

TEST_P(JpegAsset, IsBaselineJpegOfItsSize)
{
    const std::string bytes = asset(GetParam().path).make();
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\xff\xd8");
    // These byte pairs mark the frame type. In the coded picture data an FF byte is followed by 00
    // or a restart marker, so neither search can hit there by chance.
    EXPECT_NE(bytes.find("\xff\xc0"), std::string::npos) << "no baseline frame";
    EXPECT_EQ(bytes.find("\xff\xc2"), std::string::npos) << "progressive";
    const Surface picture = decode(bytes);
    ASSERT_TRUE(picture) << IMG_GetError();
    EXPECT_EQ(picture->w, GetParam().size);
    EXPECT_EQ(picture->h, GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegAsset,
                         ::testing::Values(JpegCase{"data/red.jpg", 64}, JpegCase{"data/textures/red.jpg", 64},
                                           JpegCase{"data/textures/white.jpg", 16}));

TEST(Pictures, WhiteTextureIsPureWhite)
{
    const Surface white = decode(asset("data/textures/white.jpg").make());
    ASSERT_TRUE(white) << IMG_GetError();
    for (int y = 0; y < white->h; ++y)
        for (int x = 0; x < white->w; ++x) {
            const Rgba c = pixel(white.get(), x, y);
            // JPEG is lossy, so a value one below full white is accepted.
            ASSERT_TRUE(c.r >= 254 && c.g >= 254 && c.b >= 254) << x << "," << y;
        }
}

TEST(Pictures, MissingTextureIsRedWithAPattern)
{
    for (const char* path : {"data/red.jpg", "data/textures/red.jpg"}) {
        const Surface red = decode(asset(path).make());
        ASSERT_TRUE(red) << IMG_GetError();
        int darkest = 255, brightest = 0;
        for (int y = 0; y < red->h; ++y)
            for (int x = 0; x < red->w; ++x) {
                const Rgba c = pixel(red.get(), x, y);
                // Red must lead clearly in each pixel, so that even the dark parts of the pattern
                // read as red.
                ASSERT_TRUE(c.r >= 120 && c.r > c.g + 100 && c.r > c.b + 100) << path << " " << x << "," << y;
                darkest = std::min<int>(darkest, c.r);
                brightest = std::max<int>(brightest, c.r);
            }
        // Compares the extremes of the red channel alone; a flat red picture would pass the check
        // above but give a difference near 0 here.
        EXPECT_GT(brightest - darkest, 30) << path << " has no visible pattern";
    }
}

} // namespace

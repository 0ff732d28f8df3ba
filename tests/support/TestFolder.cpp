// Private temporary folders for tests, so that no test touches the real home or /tmp contents.
#include "tests/support/TestFolder.h"

#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

// Builds each test's paths from one QTemporaryDir, so SetUp must run before the helpers that join
// names to Root or list TempDir. WriteFixture creates files under Root, ReadBytes takes a full
// name such as the one WriteFixture returns, and TemporaryFiles shows what the tested code has in
// TMPDIR. TearDown moves the process out of the folder while it still exists.
void TTestFolder::SetUp() {
    ASSERT_TRUE(Folder.isValid());
    Root = Folder.path().toStdString();
    TempDir = Root + "/tmp";
    ConfigDir = Root + "/config";
    fs::create_directories(TempDir);
    fs::create_directories(ConfigDir);
    setenv("TMPDIR", TempDir.c_str(), 1);
    setenv("QUILLET_CONFIG_DIR", ConfigDir.c_str(), 1);
    PreviousWorkingFolder = fs::current_path().string();
    for (const char* name : {"TMPDIR", "QUILLET_CONFIG_DIR"}) {
        const char* value = std::getenv(name);
        PreviousEnvironment.emplace_back(name,
                                         value ? std::optional<std::string>(value) : std::nullopt);
    }
    fs::current_path(Root);
}

void TTestFolder::TearDown() {
    fs::current_path(PreviousWorkingFolder);
    for (const auto& [name, value] : PreviousEnvironment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    PreviousEnvironment.clear();
}

std::string TTestFolder::PathOf(const std::string& name) const {
    return Root + "/" + name;
}

std::string TTestFolder::WriteFixture(const std::string& name, const std::string& bytes) const {
    const std::string path = PathOf(name);
    // A name such as "sub/a.txt" needs its folder first, because ofstream creates only the file.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    // The explicit size keeps zero bytes in the data, and the stream closes on return, before the
    // caller can open the path.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string TTestFolder::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Not fatal: the failure is recorded and the test goes on with an empty string.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TTestFolder::TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TempDir))
        names.push_back(entry.path().filename().string());
    return names;
}

// A private temporary folder per test: TMPDIR, the config folder and the working folder point into
// it.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TTestFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Full name of a file inside the test's folder.
    std::string PathOf(const std::string& name) const;
    // Writes bytes to a file inside the test's folder and returns its full name.
    std::string WriteFixture(const std::string& name, const std::string& bytes) const;
    // Reads a whole file (any folder) as bytes; fails the test when it cannot be read.
    static std::string ReadBytes(const std::string& path);
    // Names of the files in the private temporary folder ($TMPDIR).
    std::vector<std::string> TemporaryFiles() const;

    std::string Root;      // the test's folder, also the working folder
    std::string TempDir;   // $TMPDIR
    std::string ConfigDir; // $QUILLET_CONFIG_DIR

private:
    QTemporaryDir Folder;
    std::string PreviousWorkingFolder;
    // TMPDIR and the config folder as they were before the test.
    std::vector<std::pair<std::string, std::optional<std::string>>> PreviousEnvironment;
};
